// The game page's script: the Module settings the game's script reads
// (canvas, output, progress, stop message, the notice of a save the browser
// did not store) and the page's own handling of keys, the mouse outside the
// canvas and the canvas's place.
(function () {
  var canvas = document.getElementById('canvas');
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  var fill = document.getElementById('fill');
  // The last lines the game printed, for the stop message.
  var lines = [];
  function keep(text) {
    lines.push(text);
    if (lines.length > 40) lines.shift();
  }
  function stop(title, report) {
    document.getElementById('loading').style.display = 'none';
    document.getElementById('title').textContent = title;
    document.getElementById('report').textContent = report;
    document.getElementById('message').style.display = 'flex';
    Module.stopped = title;
  }
  // From the first line of the runtime error report on.
  function report() {
    for (var i = 0; i < lines.length; ++i)
      if (lines[i].indexOf('Zolvan Runtime Error') === 0) return lines.slice(i).join('\n');
    return lines.join('\n');
  }

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); keep(text); },
    printErr: function (text) { console.error(text); keep(text); },
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = (100 * m[1] / m[2]) + '%';
    },
    onFirstFrame: function () {
      Module.firstFrameAt = performance.now();
      document.getElementById('loading').style.display = 'none';
      canvas.focus();
    },
    // Each callback that ran the game: its CPU time and the updates run so far.
    onGameTurn: function (ms, updates) {
      Module.turns = (Module.turns || 0) + 1;
      Module.workMs = (Module.workMs || 0) + ms;
      Module.updates = updates;
    },
    onGameEnd: function (status) {
      if (status === 0) stop('The game has ended. Reload the page to play again.', '');
      else stop('The game stopped with an error.', report());
    },
    onAbort: function (what) {
      stop('The game stopped with an error.', report() + '\n' + what);
    },
    // A saved level that the browser's storage refused lives in memory only.
    onSaveFailed: function (reason) {
      var notice = document.getElementById('notice');
      notice.textContent = 'Your level was NOT saved: this browser refused to store it, so it will be ' +
        'gone when you reload or leave the page. Free some space for this site, leave private browsing ' +
        'or allow site storage, then save again. (' + reason + ')';
      notice.style.display = 'block';
    },
    onSaveStored: function () {
      document.getElementById('notice').style.display = 'none';
    }
  };
  // The notice goes away when clicked, or with the next save that is stored.
  document.getElementById('notice').addEventListener('click', function (e) {
    e.currentTarget.style.display = 'none';
  });
  // Keys that would scroll the page belong to the game while it has focus.
  var scrolling = { 33: 1, 34: 1, 35: 1, 36: 1, 37: 1, 38: 1, 39: 1, 40: 1 };
  window.addEventListener('keydown', function (e) {
    if (document.activeElement === canvas && scrolling[e.keyCode]) e.preventDefault();
  });
  // As a desktop window does, the canvas keeps the mouse from a press on it
  // to the release: moves and the release outside it are passed on to it, so
  // a drag that ends outside still ends in the game instead of leaving the
  // button held down until the next click. (Pointer capture would say this
  // in one line, but events sent by test drivers do not honour it.)
  var held = 0;  // buttons pressed on the canvas and not released yet
  canvas.addEventListener('mousedown', function (e) {
    held |= 1 << e.button;
    canvas.focus();
  });
  function passOn(e) {
    var up = e.type === 'mouseup';
    var ours = up ? held & (1 << e.button) : held;
    if (up) held &= ~(1 << e.button);
    if (ours && e.target !== canvas) canvas.dispatchEvent(new MouseEvent(e.type, e));
  }
  window.addEventListener('mousemove', passOn, true);
  window.addEventListener('mouseup', passOn, true);
  // Centred on whole pixels: a canvas half a pixel off would be resampled and blurred.
  var stage = document.getElementById('stage');
  function place() {
    stage.style.left = Math.max(0, Math.floor((window.innerWidth - 800) / 2)) + 'px';
    stage.style.top = Math.max(0, Math.floor((window.innerHeight - 480) / 2)) + 'px';
  }
  window.addEventListener('resize', place);
  place();
})();
