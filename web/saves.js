// Saves in the browser. SDL keeps the preference folder under /libsdl, in
// memory; it is mounted on IndexedDB and read back before the game starts,
// and copied there after each commit of the save file and whenever the page
// is hidden or left. Copies never overlap: a change during one is copied
// right after it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('swingmeter-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('swingmeter: saved progress could not be read from browser storage: ' + err);
    removeRunDependency('swingmeter-saves');
  });
});

Module['swingSaves'] = (function () {
  var copying = false;
  var again = false;
  function copy() {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error('swingmeter: progress could not be written to browser storage: ' + err);
      Module['swingSavesCopied'] = (Module['swingSavesCopied'] || 0) + 1;
      if (again) {
        again = false;
        copy();
      }
    });
  }
  if (typeof window !== 'undefined') {
    window.addEventListener('pagehide', copy);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') copy();
    });
  }
  return { 'changed': copy, 'busy': function () { return copying; } };
})();
