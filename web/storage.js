// The player's data directory in the browser. SDL puts its per-user folder under /libsdl; that
// folder is an IndexedDB file system, read in full before main() starts and written back after
// every save and preference write the game reports (src/platform/WebPage.cpp). A save is
// written to a temporary file and renamed inside the folder first, so each copy to IndexedDB
// (one transaction) holds either the old or the new file, never half of one.
// Under node there is no IndexedDB: the folder lives in memory for the run.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var root = '/libsdl';
  var stored = typeof indexedDB !== 'undefined';
  var syncing = false;
  var again = false;

  function sync() {
    if (syncing) {
      again = true;  // one more pass once this one ends, so the last write is never missed
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('carspa: could not store the data directory: ' + err);
      if (Module['onStorageSynced']) Module['onStorageSynced'](err);
      if (again) {
        again = false;
        sync();
      }
    });
  }

  Module.carspaStorage = {
    covers: function (path) {
      return stored && (path === root || path.indexOf(root + '/') === 0);
    },
    // Called from inside a frame; the copy starts once the frame has given the browser its turn.
    written: function () {
      if (stored) setTimeout(sync, 0);
    },
  };

  FS.mkdir(root);
  if (!stored) return;
  FS.mount(IDBFS, {}, root);
  addRunDependency('carspa-storage');
  FS.syncfs(true, function (err) {
    if (err) console.error('carspa: could not read the stored data directory: ' + err);
    removeRunDependency('carspa-storage');
  });
  // A page being closed or hidden gets one last copy of anything still unstored.
  addEventListener('pagehide', sync);
});
