// Test programs under node see the caller's environment, as they do natively: the tests find
// their content and fixtures through it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
  // This Emscripten's host file system passes utime() milliseconds where node takes seconds,
  // which dates every touched file thousands of years ahead.
  var utime = FS.utime;
  FS.utime = function (path, atime, mtime) {
    utime(path, atime / 1000, mtime / 1000);
  };
});
