// The page around the game: loading screen, audio unlock, wake lock, vibration, safe-area
// insets, offline service worker, and a small inspection API (window.crease) for tests.
'use strict';

(function () {
  var splash = document.getElementById('splash');
  var bar = document.querySelector('#bar > div');
  var statusLine = document.getElementById('status');
  var canvas = document.getElementById('canvas');

  // --- audio: browsers start audio suspended until the first touch -------------------------
  var contexts = [];
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Base = window[name];
    if (!Base) return;
    var Wrapped = function (opts) {
      var ctx = new Base(opts);
      contexts.push(ctx);
      return ctx;
    };
    Wrapped.prototype = Base.prototype;
    window[name] = Wrapped;
  });
  function unlockAudio() {
    contexts.forEach(function (ctx) {
      if (ctx.state !== 'running' && ctx.resume) ctx.resume();
    });
  }

  // --- the screen stays on while the game is visible --------------------------------------
  var wakeLock = null;
  var wantAwake = true;
  function keepAwake() {
    if (!wantAwake || !('wakeLock' in navigator) || document.visibilityState !== 'visible' || wakeLock) return;
    navigator.wakeLock.request('screen').then(function (lock) {
      wakeLock = lock;
      lock.addEventListener('release', function () { wakeLock = null; });
    }).catch(function () { /* refused (battery saver, no gesture yet): try again later */ });
  }
  // The game says whether the screen must stay on.
  window.creaseKeepAwake = function (on) {
    wantAwake = !!on;
    if (wantAwake) keepAwake();
    else if (wakeLock) wakeLock.release();
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') keepAwake();
  });

  ['touchstart', 'pointerdown', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () { unlockAudio(); keepAwake(); }, { capture: true, passive: true });
  });

  // --- vibration, where the device has it ---------------------------------------------------
  var vibrations = [];
  window.creaseVibrate = function (ms) {
    vibrations.push(ms);
    if (navigator.vibrate) navigator.vibrate(ms);
  };

  // --- safe area: the insets env() gives, in CSS pixels -----------------------------------
  var safe = document.getElementById('safe');
  function sendSafeArea() {
    if (!window.Module || !Module._crease_set_safe_area) return;
    var s = getComputedStyle(safe);
    Module._crease_set_safe_area(parseFloat(s.paddingLeft) || 0, parseFloat(s.paddingRight) || 0,
                                 parseFloat(s.paddingTop) || 0, parseFloat(s.paddingBottom) || 0);
  }
  window.addEventListener('resize', sendSafeArea);
  window.addEventListener('orientationchange', sendSafeArea);

  // --- the game module ----------------------------------------------------------------------
  window.creaseFirstFrame = function () {
    window.creaseFirstFrameAt = performance.now();
    sendSafeArea();
    splash.classList.add('gone');
    setTimeout(function () { splash.style.display = 'none'; }, 400);
    keepAwake();
  };
  window.creaseFailed = function (why) {
    statusLine.textContent = 'Crease cannot start here: ' + why + '.';
    bar.parentNode.style.display = 'none';
  };
  window.Module = {
    canvas: canvas,
    setStatus: function (text) {
      // "Downloading data... (done/total)" while the content arrives.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) bar.style.width = Math.round(100 * m[1] / m[2]) + '%';
      if (!text) bar.style.width = '100%';
    },
    printErr: function (text) { console.warn(text); },
    onAbort: function (what) { window.creaseFailed('it stopped (' + what + ')'); }
  };
  if (typeof WebAssembly !== 'object') window.creaseFailed('this browser has no WebAssembly');

  // --- inspection for tests and tools -----------------------------------------------------
  // A rectangle from the canvas's top left to the page's.
  function onPage(r) {
    if (!r) return r;
    var c = canvas.getBoundingClientRect();
    return [r[0] + c.left, r[1] + c.top, r[2] + c.left, r[3] + c.top];
  }
  window.crease = {
    ready: function () { return typeof window.creaseFirstFrameAt === 'number'; },
    // Where a finger would tap a node, CSS pixels from the page's top left; null when none.
    tapPoint: function (path) {
      var t = Module.ccall('crease_tap_point', 'string', ['string'], [path]);
      if (!t) return null;
      var p = t.split(',').map(Number), r = canvas.getBoundingClientRect();
      return { x: r.left + p[0], y: r.top + p[1] };
    },
    // The loaded scene, the world time, the safe area and the puzzle (plates with their
    // rectangles, where it was framed, win-check results). Rectangles are CSS pixels from the
    // page's top left, [left, top, right, bottom], like tapPoint.
    inspect: function () {
      var s = JSON.parse(Module.ccall('crease_inspect', 'string', [], []));
      ['safeArea', 'screenRect', 'puzzleArea'].forEach(function (k) { s[k] = onPage(s[k]); });
      (s.plates || []).forEach(function (p) { p.screenRect = onPage(p.screenRect); });
      return s;
    },
    // The rectangle of an interface node (CSS pixels from the page's top left, [left, top,
    // right, bottom]); null when there is none.
    rect: function (path) {
      var t = Module.ccall('crease_node_rect', 'string', ['string'], [path]);
      return t ? onPage(JSON.parse(t)) : null;
    },
    isActive: function (path) {
      return Module.ccall('crease_node_active', 'number', ['string'], [path]) === 1;
    },
    // 'none' before the game made its audio context, else the state of each ('running' once
    // the first touch unlocked them).
    audioState: function () {
      return contexts.length ? contexts.map(function (c) { return c.state; }).join(',') : 'none';
    },
    // How many vibrations the game asked for, and their lengths (ms), oldest first.
    vibrations: vibrations
  };

  // --- offline: a service worker keeps this version of the game --------------------------
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('no offline mode: ' + e); });
    });
  }
})();
