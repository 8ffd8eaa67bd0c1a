// Loads the game's scripts, all from one build, and registers the service
// worker (sw.js) that keeps the build for offline play. A build the worker
// has installed since the last start takes over here, before any of the
// game's files loads, when this is the game's only window: the page then
// starts again from the new build. Otherwise the new build waits for the
// next start and this page plays the build it came from.
(function () {
  var workers = navigator.serviceWorker;

  // The browser fetches the manifest and its icons through the service
  // worker, and a fetch in flight keeps the running build's worker busy,
  // which holds back a take-over; so the manifest is linked once this page
  // is sure to play its own build.
  function linkManifest() {
    var link = document.createElement('link');
    link.rel = 'manifest';
    link.href = 'manifest.webmanifest';
    document.head.appendChild(link);
  }

  function loadGame() {
    linkManifest();
    // In order: the data package's loader fills in Module before the game's
    // script reads it.
    ['game-data.js', 'gravenhull.js'].forEach(function (src) {
      var script = document.createElement('script');
      script.src = src;
      script.async = false;
      document.body.appendChild(script);
    });
  }

  // Once the game shows, so the worker's copying does not slow the first start.
  function registerWorker() {
    workers.register('sw.js').catch(function (error) {
      console.warn('The game cannot be kept for offline play: ' + error);
    });
  }

  if (!workers) {
    loadGame();
    return;
  }
  var shown = Module.onFirstFrame;
  Module.onFirstFrame = function () {
    if (shown) shown();
    registerWorker();
  };
  workers.getRegistration().then(function (registration) {
    var next = registration && registration.waiting;
    if (!next) {
      loadGame();
      return;
    }
    // The new worker claims this page as it takes over, which can come
    // before its answer does.
    var declined = false;
    workers.addEventListener('controllerchange', function () {
      if (!declined) location.reload();
    });
    var answer = new MessageChannel();
    answer.port1.onmessage = function (event) {
      if (event.data) return;
      declined = true;
      loadGame();
    };
    // A worker that fails before it answers leaves the page to its own build.
    next.addEventListener('statechange', function () {
      if (next.state === 'redundant' && !declined) answer.port1.onmessage({data: false});
    });
    next.postMessage('take-over?', [answer.port2]);
  }, loadGame);
})();
