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
// The game decodes its own pictures and sounds; the browser's decoders would
// only repeat the work, through blob: addresses the page's policy refuses.
Module['noImageDecoding'] = true;
Module['noAudioDecoding'] = true;

// Copies saved files to IndexedDB; a save during a copy runs one more copy
// after it, so the last save always reaches the store. Once one has, the
// browser is asked to keep the store when space runs short instead of
// evicting it with the player's levels; asking before there is anything to
// keep would only show some browsers' prompt for nothing. A copy that fails
// (quota, private mode, storage turned off) leaves the level in memory only:
// the game says so in its own line and the page shows why.
(function () {
  var busy = false, again = false, keepAsked = false;
  function keepStore() {
    if (keepAsked || !navigator.storage || !navigator.storage.persist) return;
    keepAsked = true;
    navigator.storage.persist().catch(function () {});
  }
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
        keepStore();
        if (Module['onSaveStored']) Module['onSaveStored']();
      }
      if (again) { again = false; sync(); }
      else if (Module['onSaved']) Module['onSaved'](!error);
    });
  }
  Module['syncSavedFiles'] = sync;
})();
