// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the show: the canvas and its scale, the animation-frame clock the machine
// runs by, keys, taps, swipes and the pager's buttons, the words of the screen for screen
// readers, the choice of text file, and the show's start, end and "play again".
// Appended to the module's generated loader, so it shares its scope (HEAPU8, FS, _exports).
var QuorbelPage = (function () {
  'use strict';
  var ScreenWidth = 720;
  var ScreenHeight = 400;
  var ShowFile = '/show/Quorbel.dat';
  // Waits longer than this sleep on a timer, then join the animation frames.
  var LongWaitMillis = 50;
  var TimerSlackMillis = 20;
  // The layout's padding and gap, and the panel's width beside the screen (index.html).
  var LayoutPadding = 16;
  var LayoutGap = 16;
  var PanelWidth = 240;
  // A finger that moves this far up or down, more than sideways, swipes a page; one that
  // moves no more than TapSlopPixels taps.
  var SwipeMinPixels = 40;

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(ScreenWidth, ScreenHeight);
  var overlay = document.getElementById('start');
  var statusLine = document.getElementById('status');
  var report = document.getElementById('report');
  var playAgain = document.getElementById('play-again');
  var fileChoice = document.getElementById('file-choice');
  var fileName = document.getElementById('file-name');
  var layout = document.getElementById('layout');
  var touchKeys = document.getElementById('touch-keys');
  var spoken = document.getElementById('spoken');

  // 'loading', 'ready' (waiting for the gesture that starts the show), 'playing', 'ended'.
  var state = 'loading';
  var fileNote = 'the sample Quorbel.dat';
  var audio = null;
  // Settles once the module's file system holds the sample (or knows it is missing).
  var resolveFilesReady;
  var filesReady = new Promise(function (resolve) { resolveFilesReady = resolve; });

  // ---- The frame clock -------------------------------------------------------------
  var waiter = null;  // { resolve, due }
  var inputArrived = false;
  var frameRequested = false;
  var timer = 0;

  function requestFrame() {
    if (!frameRequested) {
      frameRequested = true;
      requestAnimationFrame(onFrame);
    }
  }

  function schedule() {
    if (waiter === null) return;
    clearTimeout(timer);
    timer = 0;
    var ahead = waiter.due - performance.now();
    if (inputArrived || ahead < LongWaitMillis) {
      requestFrame();
    } else if (ahead !== Infinity) {
      timer = setTimeout(requestFrame, ahead - TimerSlackMillis);
    }
  }

  function onFrame(time) {
    frameRequested = false;
    if (waiter === null) return;
    if (time >= waiter.due || inputArrived) {
      var resolve = waiter.resolve;
      waiter = null;
      inputArrived = false;
      resolve(time);
    } else {
      schedule();
    }
  }

  function wake() {
    inputArrived = true;
    schedule();
  }

  function awaitFrame(dueMillis) {
    return new Promise(function (resolve) {
      waiter = { resolve: resolve, due: dueMillis };
      schedule();
    });
  }

  // ---- Screen and sound ------------------------------------------------------------
  function drawScreen(pointer) {
    image.data.set(HEAPU8.subarray(pointer, pointer + ScreenWidth * ScreenHeight * 4));
    context.putImageData(image, 0, 0);
  }

  // The PC speaker's beep, short and quiet.
  function beep() {
    if (audio === null) return;
    var oscillator = audio.createOscillator();
    var gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = 896;
    gain.gain.value = 0.04;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    oscillator.stop(audio.currentTime + 0.12);
  }

  // For screen readers: the words now on the screen, read out by the live region.
  function announce(text) { spoken.textContent = text; }

  // The largest whole multiple of 720x400 device pixels that fits the window, beside the
  // panel or, where that lets a larger multiple fit, above it; below 1x (no multiple fits)
  // the largest size that fits, smoothed.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var width = document.documentElement.clientWidth - 2 * LayoutPadding;
    var height = window.innerHeight - 2 * LayoutPadding - (touchKeys.offsetHeight ? touchKeys.offsetHeight + 12 : 0);
    function fits(w, h) { return Math.min(w * ratio / ScreenWidth, h * ratio / ScreenHeight); }
    var beside = fits(width - PanelWidth - LayoutGap, height);
    var below = fits(width, height);
    var stacked = Math.floor(below) > Math.floor(beside) || beside < 1;
    var fit = stacked ? below : beside;
    var scale = fit >= 1 ? Math.floor(fit) : Math.max(fit, 0.1);
    layout.classList.toggle('stacked', stacked);
    canvas.classList.toggle('smooth', scale < 1);
    canvas.style.width = (ScreenWidth * scale / ratio) + 'px';
    canvas.style.height = (ScreenHeight * scale / ratio) + 'px';
  }

  // The ratio changes with the browser's zoom (with a resize) and when the window moves to
  // another screen (without one): a media query on the current ratio tells of both.
  function watchPixelRatio() {
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var changed = function () {
      query.removeEventListener('change', changed);
      fitCanvas();
      watchPixelRatio();
    };
    query.addEventListener('change', changed);
  }

  // ---- The text file ---------------------------------------------------------------
  function writeShowFile(bytes) {
    try { FS.unlink(ShowFile); } catch (e) { /* there was none */ }
    if (bytes !== null) FS.writeFile(ShowFile, bytes);
  }

  // A file that could not be read stays in place but unreadable: the show meets it as
  // a file it may not open, as it would on a disk.
  function writeUnreadableShowFile() {
    writeShowFile(new Uint8Array(0));
    FS.chmod(ShowFile, 0);
  }

  function loadSample() {
    return fetch('Quorbel.dat').then(function (response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(function (buffer) {
      writeShowFile(new Uint8Array(buffer));
    }, function () {
      // Without it the show reports the missing file, as it does everywhere.
      writeShowFile(null);
    });
  }

  function takeFile(file) {
    if (!file) return;
    filesReady.then(function () {
      return file.arrayBuffer();
    }).then(function (buffer) {
      writeShowFile(new Uint8Array(buffer));
    }, function () {
      writeUnreadableShowFile();
    }).then(function () {
      fileNote = file.name;
      fileName.textContent = 'Text file: ' + file.name;
      if (state === 'playing') {
        _quorbelAbandonShow();
        wake();
      } else if (state === 'ended') {
        play();
      }
    });
  }

  // ---- The show --------------------------------------------------------------------
  function setStatus(text) { statusLine.textContent = text; }

  function readStandardOutput() { return UTF8ToString(_quorbelStandardOutput()); }

  function play() {
    state = 'playing';
    document.body.dataset.state = state;
    playAgain.hidden = true;
    report.hidden = true;
    setStatus('Playing ' + fileNote + '.');
    canvas.focus();
    ccall('quorbelPlay', 'number', [], [], { async: true }).then(function (exitCode) {
      if (exitCode < 0) {
        play();  // abandoned for a newly chosen file
        return;
      }
      state = 'ended';
      document.body.dataset.state = state;
      document.body.dataset.exitCode = String(exitCode);
      setStatus('The show ended with exit code ' + exitCode + '.');
      var output = readStandardOutput().trim();
      report.textContent = output;
      report.hidden = output === '';
      playAgain.hidden = false;
      playAgain.focus();
    });
  }

  function start() {
    if (state !== 'ready') return;
    overlay.hidden = true;
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (AudioContextType) {
      try { audio = new AudioContextType(); } catch (e) { audio = null; }
    }
    play();
  }

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
  }

  // A key for the show, as a keydown gives it; true when the show took it.
  function sendKey(key, code, modifierBits) {
    if (state !== 'playing') return false;
    var bytes = _quorbelKeyTextBytes();
    stringToUTF8(key, _quorbelKeyText(), bytes);
    stringToUTF8(code, _quorbelCodeText(), bytes);
    if (!_quorbelKeyDown(modifierBits)) return false;
    wake();
    return true;
  }

  // Keys belong to the show unless a control of the page has the focus; Tab never does, so
  // that the keyboard can always leave the screen.
  function forTheShow(event) {
    if (event.key === 'Tab') return false;
    var target = event.target;
    return !(target instanceof HTMLButtonElement || target instanceof HTMLInputElement) || target === overlay;
  }

  function onKeyDown(event) {
    if (event.isComposing || !forTheShow(event)) return;
    if (state === 'ready') {
      if (['Shift', 'Control', 'Alt', 'Meta'].indexOf(event.key) >= 0) return;
      event.preventDefault();
      start();  // this key only starts the show
      return;
    }
    if (sendKey(event.key, event.code, modifiers(event))) event.preventDefault();
  }

  // ---- Touch -----------------------------------------------------------------------
  // A tap (or a click) on the screen starts the show, then answers its key waits as a key
  // does; a swipe up turns to the next page, a swipe down to the one before. A finger acts
  // when it is lifted: the browser sends no click for a tap that follows a swipe closely, so
  // taps are told from the pointer events, and the click that follows them is dropped.
  var TapSlopPixels = 12;
  var ClickAfterTapMillis = 800;
  var touchStart = null;
  var tappedAt = -Infinity;

  function tapScreen() {
    if (state === 'ready') start();
    else sendKey(' ', 'Space', 0);
  }

  function pressTouchKey(button) { sendKey(button.dataset.key, button.dataset.key, 0); }

  function clickedRightAfterTap() { return performance.now() - tappedAt < ClickAfterTapMillis; }

  function onPointerDown(event) {
    if (event.pointerType === 'mouse') return;
    touchStart = { id: event.pointerId, x: event.clientX, y: event.clientY };
  }

  function onPointerUp(event) {
    if (touchStart === null || event.pointerId !== touchStart.id) return;
    var dx = event.clientX - touchStart.x;
    var dy = event.clientY - touchStart.y;
    touchStart = null;
    tappedAt = performance.now();
    if (Math.abs(dx) <= TapSlopPixels && Math.abs(dy) <= TapSlopPixels) {
      var button = event.target.closest('#touch-keys button[data-key]');
      if (button) pressTouchKey(button);
      else if (event.target === canvas) tapScreen();
    } else if (event.target === canvas && Math.abs(dy) >= SwipeMinPixels && Math.abs(dy) > Math.abs(dx)) {
      if (dy < 0) sendKey('PageDown', 'PageDown', 0);
      else sendKey('PageUp', 'PageUp', 0);
    }
  }

  function onScreenClick() {
    if (!clickedRightAfterTap()) tapScreen();
  }

  function onTouchKeyClick(event) {
    var button = event.target.closest('button[data-key]');
    if (button && !clickedRightAfterTap()) pressTouchKey(button);
  }

  function onDrop(event) {
    event.preventDefault();
    document.body.classList.remove('dragging');
    var files = event.dataTransfer && event.dataTransfer.files;
    if (files && files.length > 0) takeFile(files[0]);
  }

  function onRuntimeReady() {
    FS.mkdir('/show');
    loadSample().then(function () {
      resolveFilesReady();
      state = 'ready';
      document.body.dataset.state = state;
      overlay.hidden = false;
      setStatus('Click or tap the screen, or press a key, to start the show.');
    });
  }

  window.addEventListener('resize', fitCanvas);
  document.addEventListener('keydown', onKeyDown);
  overlay.addEventListener('click', start);
  canvas.addEventListener('click', onScreenClick);
  touchKeys.addEventListener('click', onTouchKeyClick);
  [canvas, touchKeys].forEach(function (target) {
    target.addEventListener('pointerdown', onPointerDown);
    target.addEventListener('pointerup', onPointerUp);
    target.addEventListener('pointercancel', function () { touchStart = null; });
  });
  // A press on the pager's buttons leaves the keyboard focus where it was.
  touchKeys.addEventListener('mousedown', function (event) { event.preventDefault(); });
  playAgain.addEventListener('click', function () { if (state === 'ended') play(); });
  fileChoice.addEventListener('change', function () { takeFile(fileChoice.files[0]); fileChoice.value = ''; });
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', function () { document.body.classList.remove('dragging'); });
  document.addEventListener('drop', onDrop);
  fitCanvas();
  watchPixelRatio();
  Module.onRuntimeInitialized = onRuntimeReady;
  Module.onAbort = function (what) {
    state = 'ended';
    setStatus('The show stopped: ' + what);
  };

  return {
    awaitFrame: awaitFrame,
    drawScreen: drawScreen,
    beep: beep,
    announce: announce,
    // For whoever watches the page (its tests): the key waits of the running show.
    keyWaits: function () { return _quorbelKeyWaits(); },
  };
})();
