// The page around the game: loading screen, content packs, audio unlock, wake lock,
// vibration, safe-area insets, the offline service worker and its updates, and a small
// inspection API (window.crease) for tests.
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

  // --- content packs -----------------------------------------------------------------------
  // The content folder arrives in packs (ustar archives of content files, see the build's
  // packs/index.*.json). The boot pack is in before the game starts; the game asks for the
  // others through creasePacks.fetch when it needs them, or ahead of need.
  var build = window.creaseBuild || {};
  var packIndex = null;
  var fetchedUrls = [];

  // Files of a ustar archive: [{ name, bytes }].
  function untar(buffer) {
    var bytes = new Uint8Array(buffer), files = [], at = 0;
    function text(from, length) {
      var end = from;
      while (end < from + length && bytes[end] !== 0) end++;
      return new TextDecoder().decode(bytes.subarray(from, end));
    }
    while (at + 512 <= bytes.length) {
      var name = text(at, 100);
      if (!name) break;  // the two empty blocks at the end
      var prefix = text(at + 345, 155);
      var size = parseInt(text(at + 124, 12), 8);
      if (!(size >= 0) || at + 512 + size > bytes.length) throw new Error('damaged pack');
      files.push({ name: prefix ? prefix + '/' + name : name, bytes: bytes.subarray(at + 512, at + 512 + size) });
      at += 512 + Math.ceil(size / 512) * 512;
    }
    return files;
  }
  function install(buffer) {
    untar(buffer).forEach(function (f) {
      var path = '/content/' + f.name;
      Module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      Module.FS.writeFile(path, f.bytes);
    });
  }
  // The bytes of a URL, reporting progress (0..1) for the loading bar.
  function download(url, expected, progress) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      fetchedUrls.push(url);
      if (!progress || !r.body || !r.body.getReader) return r.arrayBuffer();
      var reader = r.body.getReader(), parts = [], got = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(step.value);
          got += step.value.length;
          progress(Math.min(1, got / (expected || got)));
          return pump();
        });
      }
      return pump();
    });
  }

  var bootBytes = null;
  var bootReady = Promise.all([
    download(build.index).then(function (b) { packIndex = JSON.parse(new TextDecoder().decode(b)); }),
    download(build.boot, build.bootBytes, function (f) { bar.style.width = Math.round(90 * f) + '%'; })
      .then(function (b) { bootBytes = b; })
  ]);

  var queue = [], active = 0, waiting = {}, waitingSince = 0;
  var fetchingBox = document.getElementById('fetching');
  var fetchingText = document.getElementById('fetching-text');
  var retry = document.getElementById('fetching-retry');
  var noticeTimer = 0;
  function showWaiting() {
    if (!retry.hidden) return;  // a failure's notice stays until its retry is pressed
    if (!Object.keys(waiting).length) {
      clearTimeout(noticeTimer);
      fetchingBox.classList.remove('shown');
      return;
    }
    clearTimeout(noticeTimer);
    // Only a wait the player would notice gets a notice.
    noticeTimer = setTimeout(function () {
      if (Object.keys(waiting).length && retry.hidden) {
        fetchingText.textContent = 'Loading the next level…';
        fetchingBox.classList.add('shown');
      }
    }, 700);
  }
  // Fetches ahead of need wait until the first level is on screen: nothing may slow down the
  // way to the first tap.
  var aheadAllowed = false;
  function pump() {
    while (active < 2 && queue.length) {
      queue.sort(function (a, b) { return b.urgent - a.urgent; });
      if (!queue[0].urgent && !aheadAllowed) return;
      var job = queue.shift();
      active++;
      (function (job) {
        var pack = packIndex && packIndex.packs[job.name];
        var done = pack ? download(pack.url).then(install) : Promise.reject(new Error('no such pack'));
        done.then(function () {
          Module.ccall('crease_pack_arrived', null, ['string'], [job.name]);
        }, function (e) {
          var why = (e && e.message) || String(e);
          console.warn('pack ' + job.name + ': ' + why);
          Module.ccall('crease_pack_failed', null, ['string', 'string'], [job.name, why]);
          if (waiting[job.name]) {
            clearTimeout(noticeTimer);
            fetchingText.textContent = navigator.onLine === false
              ? 'This level is not on the phone yet, and there is no connection.'
              : 'The next level could not be downloaded.';
            retry.hidden = false;
            retry.dataset.pack = job.name;
            fetchingBox.classList.add('shown');
          }
        }).then(function () {
          delete waiting[job.name];
          active--;
          showWaiting();
          pump();
        });
      })(job);
    }
  }
  window.creasePacks = {
    // Called by the game: fetch a pack ('urgent': the player waits for it).
    fetch: function (name, urgent) {
      var queued = queue.filter(function (j) { return j.name === name; })[0];
      if (urgent) waiting[name] = true;
      if (queued) queued.urgent = queued.urgent || urgent;
      else if (!waiting[name] || urgent) queue.push({ name: name, urgent: !!urgent });
      showWaiting();
      pump();
    }
  };
  retry.addEventListener('click', function () {
    var name = retry.dataset.pack;
    retry.hidden = true;
    fetchingBox.classList.remove('shown');
    if (!name) location.reload();  // the boot pack itself: start over
    else Module.ccall('crease_pack_retry', null, ['string'], [name]);
  });
  // What the game does not need yet but will: fetched once the first level is on screen.
  var prefetched = false;
  function prefetchAhead() {
    if (prefetched || !packIndex) return;
    prefetched = aheadAllowed = true;
    (packIndex.prefetch || []).forEach(function (name) { window.creasePacks.fetch(name, false); });
    pump();
    registerWorker();
  }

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
  var lastScene = '';
  // Called by the game each time a scene has come on screen.
  window.creaseSceneLoaded = function (name) {
    var previous = lastScene;
    lastScene = name;
    if (/^(\d+|Theme\d+_\d+)$/.test(name)) setTimeout(prefetchAhead, 1000);
    // A waiting update is taken between two levels, where nothing is lost.
    if (updateWorker && previous && previous !== name && /^(\d+|Theme\d+_\d+)$/.test(previous)) takeUpdate();
  };
  window.Module = {
    canvas: canvas,
    locateFile: function (file) { return file === 'crease.wasm' && build.wasm ? build.wasm : file; },
    preRun: [function () {
      // The game starts once the boot pack and the pack index are in its file system.
      Module.addRunDependency('boot-pack');
      bootReady.then(function () {
        install(bootBytes);
        bootBytes = null;
        // What the game reads to know which pack holds which file, and which are here.
        var packs = {};
        Object.keys(packIndex.packs).forEach(function (n) { packs[n] = { files: packIndex.packs[n].files }; });
        Module.FS.writeFile('/content/packs.json', JSON.stringify({ packs: packs, here: ['boot'] }));
        bar.style.width = '100%';
        Module.removeRunDependency('boot-pack');
      }, function (e) {
        window.creaseFailed('it could not be downloaded (' + ((e && e.message) || e) + ')');
        fetchingText.textContent = 'Crease could not be downloaded.';
        retry.hidden = false;
        retry.dataset.pack = '';
        fetchingBox.classList.add('shown');
      });
    }],
    setStatus: function () {},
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
    vibrations: vibrations,
    // The build this page runs, and whether a newer one waits to take over.
    version: function () { return build.version; },
    updateReady: function () { return !!updateWorker; },
    // The notice over the game: '' when none, else its text.
    notice: function () { return fetchingBox.classList.contains('shown') ? fetchingText.textContent : ''; }
  };

  // --- offline and updates: a service worker keeps this version of the game --------------
  // It keeps the shell and the boot pack from its install and every pack as it is fetched.
  // A new build's worker waits until the page lets it in: at once when the page already runs
  // that build (a reload after a rebuild brings the new page straight from the network), at
  // the next level change otherwise, or when the player presses "Restart now".
  var updateWorker = null, reloadOnTakeOver = false;
  var updateBox = document.getElementById('update');
  function askVersion(worker) {
    return new Promise(function (resolve) {
      var channel = new MessageChannel();
      var timer = setTimeout(function () { resolve(null); }, 2000);
      channel.port1.onmessage = function (e) { clearTimeout(timer); resolve(e.data && e.data.version); };
      worker.postMessage({ type: 'version' }, [channel.port2]);
    });
  }
  function offer(worker) {
    if (!navigator.serviceWorker.controller) return;  // the first install: nothing to replace
    askVersion(worker).then(function (version) {
      if (version && version === build.version) {
        worker.postMessage({ type: 'take-over' });  // this page is that build already
        return;
      }
      updateWorker = worker;
      updateBox.classList.add('shown');
    });
  }
  function takeUpdate() {
    if (!updateWorker) return;
    reloadOnTakeOver = true;
    updateWorker.postMessage({ type: 'take-over' });
  }
  document.getElementById('update-now').addEventListener('click', takeUpdate);
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (reloadOnTakeOver) {
        location.reload();
        return;
      }
      // The worker took over this page: hand it the packs fetched before it was there.
      var controller = navigator.serviceWorker.controller;
      if (controller) controller.postMessage({ type: 'keep', urls: fetchedUrls.slice() });
    });
  }
  // Registered once the first level is on screen: installing fetches the shell again (from
  // the browser's cache, or the network), which has no place on the way to the first tap.
  var registered = false;
  function registerWorker() {
    if (registered || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
    registered = true;
    navigator.serviceWorker.register('sw.js').then(function (reg) {
      function watch(worker) {
        if (!worker) return;
        if (worker.state === 'installed') offer(worker);
        else worker.addEventListener('statechange', function () { if (worker.state === 'installed') offer(worker); });
      }
      watch(reg.waiting);
      watch(reg.installing);
      reg.addEventListener('updatefound', function () { watch(reg.installing); });
      // A long session looks for a new build now and then.
      setInterval(function () { reg.update().catch(function () {}); }, 30 * 60 * 1000);
    }).catch(function (e) { console.warn('no offline mode: ' + e); });
  }
  // A page that never shows a level (a scene opened on its own) still gets its worker.
  window.addEventListener('load', function () { setTimeout(registerWorker, 5000); });
})();
