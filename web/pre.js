// Start-up of the game's file system in the page: the working folder the
// desktop game is started from (so "./data/" and the layouts four folders up
// resolve unchanged), saved levels on IndexedDB, and standard input at its
// end so that the runtime error report never waits for a debugger.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var saves = '/gravenhull.data/levels';
  FS.mkdirTree(saves);
  FS.mkdirTree('/build/run/game/bin');
  FS.chdir('/build/run/game/bin');
  FS.mount(IDBFS, {}, saves);
  addRunDependency('saved-levels');
  FS.syncfs(true, function (error) {
    if (error) err('Cannot read the saved levels: ' + error);
    removeRunDependency('saved-levels');
  });
});
Module['stdin'] = function () { return null; };

// Copies saved files to IndexedDB; a save during a copy runs one more copy
// after it, so the last save always reaches the store. A copy that fails
// (quota, private mode, storage turned off) leaves the level in memory only:
// the game says so in its own line and the page shows why.
(function () {
  var busy = false, again = false;
  function sync() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (error) {
      busy = false;
      if (error) {
        var reason = error && error.name ? error.name + ': ' + error.message : String(error);
        Module['saveFailure'] = reason;
        err('Cannot store the saved levels: ' + reason);
        if (Module['_GravenHullSaveNotKept']) Module['_GravenHullSaveNotKept']();
        if (Module['onSaveFailed']) Module['onSaveFailed'](reason);
      } else {
        Module['saveFailure'] = '';
        if (Module['onSaveStored']) Module['onSaveStored']();
      }
      if (again) { again = false; sync(); }
      else if (Module['onSaved']) Module['onSaved'](!error);
    });
  }
  Module['syncSavedFiles'] = sync;
})();
