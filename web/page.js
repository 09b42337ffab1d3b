// The page around the game: the loading bar, the game's output, and its command line, which
// comes from the query string: every key is a flag and a non-empty value its argument, in
// order, so index.html?scene=2&autoplay&pref=SelectedCar=1 runs
// `carspa --scene 2 --autoplay --pref SelectedCar=1`.
(function () {
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var status = document.getElementById('status');

  function commandLine(query) {
    var args = [];
    new URLSearchParams(query).forEach(function (value, key) {
      args.push('--' + key.replace(/^-+/, ''));
      if (value !== '') args.push(value);
    });
    return args;
  }

  function fail(text) {
    loading.style.display = '';
    loading.classList.add('failed');
    status.textContent = text;
  }

  // The autoplayer's lines also name the page, so a browser run without a console can be
  // checked from its title.
  function print(text) {
    console.log(text);
    var done = /^autoplay: level (\d+) complete at/.exec(text);
    if (done) document.title = 'Car Spa: level ' + done[1] + ' complete';
  }

  window.Module = {
    arguments: commandLine(location.search),
    canvas: document.getElementById('canvas'),
    print: print,
    printErr: function (text) {
      console.error(text);
    },
    // Emscripten reports the data download as "… (done/total)"; an empty text means running.
    setStatus: function (text) {
      if (!text) {
        if (loading.style.display !== 'none') {
          console.log('carspa: running');
          watchSound();
        }
        loading.style.display = 'none';
        return;
      }
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) {
        progress.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])) + '%';
        status.textContent = 'Loading… ' + Math.round((100 * Number(m[1])) / Number(m[2])) + '%';
      }
    },
    onAbort: function (what) {
      fail('The game stopped: ' + what);
    },
    onStorageSynced: function (err) {
      if (!err) console.log('carspa: data stored');
    },
    onExit: function (code) {
      document.title = 'Car Spa (ended, code ' + code + ')';
      console.log('carspa: exited with code ' + code);
    },
  };
  // Browsers start sound only from a gesture, and for a finger only once it lifts (touchend,
  // pointerup): a resume tried on touchstart is refused. Every gesture tries again until the
  // sound runs.
  var gestures = ['pointerup', 'touchend', 'mouseup', 'keydown'];
  function soundContext() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }
  function resumeSound() {
    var context = soundContext();
    if (context && context.state !== 'running') context.resume().catch(function () {});
  }
  function watchSound() {
    var context = soundContext();
    if (!context) return;
    function running() {
      if (context.state !== 'running') return false;
      console.log('carspa: sound on');
      gestures.forEach(function (type) {
        document.removeEventListener(type, resumeSound, true);
      });
      return true;
    }
    if (running()) return;
    context.addEventListener('statechange', function changed() {
      if (running()) context.removeEventListener('statechange', changed);
    });
  }
  gestures.forEach(function (type) {
    document.addEventListener(type, resumeSound, true);
  });

  window.addEventListener('error', function (event) {
    if (status.textContent === 'Loading…') fail('The game could not load: ' + event.message);
  });
})();
