// The game page's script: the Module settings the game's script reads
// (canvas, output, progress, stop message, the notice of a save the browser
// did not store) and the page's own handling of keys, the mouse outside the
// canvas, touches, the canvas's place and size, and full screen.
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
      // Opening the game's window set the canvas to the bare frame.
      place();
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
  // Where the pointer is, as a share of the canvas's width and height (the
  // game reads it in canvas pixels through the window system, so it stays on
  // the same spot of the picture when the canvas changes size).
  Module.pointer = [0, 0];
  function pointAt(x, y) {
    var r = canvas.getBoundingClientRect();
    if (r.width > 0 && r.height > 0) Module.pointer = [(x - r.left) / r.width, (y - r.top) / r.height];
  }
  ['mousemove', 'mousedown', 'mouseup'].forEach(function (type) {
    canvas.addEventListener(type, function (e) { pointAt(e.clientX, e.clientY); }, true);
  });

  // Touch: the finger moves the pointer from the moment it lands and drags it
  // along, so the game shows what a mouse would hover; lifting it is the
  // click, a press and release at that spot. A second finger, or one that
  // slides off the canvas, ends the touch without a click. The game's
  // window library never sees the touches themselves (they would press at
  // the pointer's old place).
  var finger = null;     // the identifier of the one finger that may click
  var spoiled = false;   // a second finger came: no click until all are up
  function fingerIn(list) {
    for (var i = 0; i < list.length; ++i)
      if (list[i].identifier === finger) return list[i];
    return null;
  }
  function onCanvas(t) {
    var r = canvas.getBoundingClientRect();
    return t.clientX >= r.left && t.clientX < r.right && t.clientY >= r.top && t.clientY < r.bottom;
  }
  function mouse(type, t) {
    canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window, button: 0,
                                                buttons: type === 'mousedown' ? 1 : 0,
                                                clientX: t.clientX, clientY: t.clientY }));
  }
  function onTouch(e) {
    if (finger === null && !spoiled && (e.type !== 'touchstart' || e.target !== canvas)) return;
    e.preventDefault();  // no scrolling, zooming or mouse events made up from the touch
    e.stopPropagation();
    var t = finger === null ? null : fingerIn(e.changedTouches);
    if (e.type === 'touchstart') {
      canvas.focus();
      if (e.touches.length > 1 || spoiled) {
        finger = null;
        spoiled = true;
      } else {
        finger = e.changedTouches[0].identifier;
        pointAt(e.changedTouches[0].clientX, e.changedTouches[0].clientY);
      }
    } else if (t && !onCanvas(t)) {
      finger = null;
    } else if (t && e.type === 'touchmove') {
      pointAt(t.clientX, t.clientY);
    } else if (t) {
      finger = null;
      if (e.type === 'touchend') {
        mouse('mousedown', t);
        mouse('mouseup', t);
      }
    }
    if (e.touches.length === 0) spoiled = false;
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    window.addEventListener(type, onTouch, { capture: true, passive: false });
  });

  // The page: the canvas as the largest 5:3 box that fits, centred on whole
  // pixels, its backing store the game's frame at the largest whole scale
  // that the box holds in device pixels. The game draws that scale with
  // sharp edges and the browser smooths only the remainder.
  var stage = document.getElementById('stage');
  var button = document.getElementById('fullscreen');
  var hint = document.getElementById('turn');
  var root = document.documentElement;
  var touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
  var room = 48;  // a border this wide holds the full-screen control
  function place() {
    var width = window.innerWidth, height = window.innerHeight, ratio = window.devicePixelRatio || 1;
    var boxWidth = Math.min(width, Math.floor(height * 5 / 3));
    var boxHeight = Math.min(height, Math.round(boxWidth * 3 / 5));
    if (boxWidth < 1 || boxHeight < 1) return;
    var left = Math.floor((width - boxWidth) / 2), top = Math.floor((height - boxHeight) / 2);
    stage.style.left = left + 'px';
    stage.style.top = top + 'px';
    stage.style.width = boxWidth + 'px';
    stage.style.height = boxHeight + 'px';
    // (A ratio such as 1.1 is not exact in binary: 1600 must not come out just under.)
    var scale = Math.max(1, Math.floor(boxWidth * ratio / 800 + 1e-6));
    if (canvas.width !== 800 * scale || canvas.height !== 480 * scale) {
      canvas.width = 800 * scale;
      canvas.height = 480 * scale;
    }
    var beside = width - left - boxWidth, below = height - top - boxHeight;
    button.className = beside >= room ? '' : below >= room ? 'below' : 'edge';
    hint.hidden = !(touchScreen && height > width && below >= 24);
    if (!hint.hidden) hint.style.top = (top + boxHeight + Math.floor((below - hint.offsetHeight) / 2)) + 'px';
  }
  window.addEventListener('resize', place);
  window.addEventListener('orientationchange', place);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', place);
  // A window moved to a screen of another pixel density resizes nothing.
  (function watchDensity() {
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var changed = function () {
      query.removeEventListener('change', changed);
      place();
      watchDensity();
    };
    query.addEventListener('change', changed);
  })();
  Module.placeCanvas = place;
  place();

  // Full screen for the whole page, so the fit and the controls stay; on a
  // phone or tablet it also asks to stay in landscape.
  var enter = root.requestFullscreen || root.webkitRequestFullscreen;
  var leave = document.exitFullscreen || document.webkitExitFullscreen;
  function fullScreenElement() { return document.fullscreenElement || document.webkitFullscreenElement || null; }
  function toggleFullScreen() { setFullScreen(!fullScreenElement()); }
  function setFullScreen(on) {
    if (!enter || on === !!fullScreenElement()) return;
    if (!on) {
      leave.call(document);
      return;
    }
    var asked = enter.call(root, { navigationUI: 'hide' });
    var landscape = function () {
      if (touchScreen && screen.orientation && screen.orientation.lock)
        screen.orientation.lock('landscape').catch(function () {});
    };
    if (asked && asked.then) asked.then(landscape, function () {});
    else landscape();
  }
  function fullScreenChanged() {
    var full = !!fullScreenElement();
    root.classList.toggle('full', full);
    button.title = full ? 'Leave full screen' : 'Full screen';
    button.setAttribute('aria-label', button.title);
    place();
  }
  Module.setFullScreen = setFullScreen;
  document.addEventListener('fullscreenchange', fullScreenChanged);
  document.addEventListener('webkitfullscreenchange', fullScreenChanged);
  button.hidden = !enter || !(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  // The control over the picture's edge takes a tap to light up first, so a
  // stray tap near the edge does not leave the page; a mouse sees it lit.
  var lastPointer = 'mouse', unlight = 0;
  button.addEventListener('pointerdown', function (e) { lastPointer = e.pointerType; });
  // The canvas keeps the focus, so keys (Enter, space) stay the game's.
  button.addEventListener('mousedown', function (e) { e.preventDefault(); });
  button.addEventListener('click', function () {
    if (button.classList.contains('edge') && !button.classList.contains('lit') && lastPointer !== 'mouse') {
      button.classList.add('lit');
      clearTimeout(unlight);
      unlight = setTimeout(function () { button.classList.remove('lit'); }, 3000);
    } else {
      toggleFullScreen();
    }
    canvas.focus();
  });
})();
