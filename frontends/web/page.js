// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the show: the canvas and its scale, its look (4:3 or square pixels) and
// full screen, the animation-frame clock the machine runs by, keys, taps, swipes and the
// pager's buttons, the words of the screen for screen readers, the choice of text file, and
// the show's start, end and "play again". Appended to the module's generated loader (after
// read_in_pieces.js), so it shares its scope (HEAPU8, FS, _exports) and the Module that
// index.html's loader filled in.
var QuorbelPage = (function () {
  'use strict';
  var ScreenWidth = 720;
  // The picture's height in each look: a VGA monitor's 4:3 (as the window and quorbel-render
  // --aspect=4:3 show it) and square pixels.
  var FourByThreeHeight = 540;
  var SquareHeight = 400;
  // A whole multiple of the picture's pixels keeps them crisp squares; it is taken where it
  // is at least this share of the largest size that fits. Below that share the picture
  // takes all the room, sharply resampled.
  var WholeMultipleShare = 0.9;
  // A chosen file is read and kept in pieces of this size: a browser refuses to read a file
  // of 2 GB or more in one (Blob.arrayBuffer), and may refuse to hold one in one array.
  var FilePieceBytes = 16 * 1024 * 1024;
  var ShowFile = '/show/Quorbel.dat';
  // Waits longer than this sleep on a timer, then join the animation frames.
  var LongWaitMillis = 50;
  var TimerSlackMillis = 20;
  // The layout's gap, and the panel's width beside the screen (index.html).
  var LayoutGap = 16;
  var PanelWidth = 240;
  // A finger that moves this far up or down, more than sideways, swipes a page; one that
  // moves no more than TapSlopPixels taps.
  var SwipeMinPixels = 40;

  // The canvas on the page has the size it is shown at, in device pixels; the show draws
  // its picture (720x540 or 720x400) on another, which that one shows scaled.
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var picture = document.createElement('canvas');
  var pictureContext = picture.getContext('2d', { alpha: false });
  // For a sharp size between whole multiples: the next whole multiple up, scaled down smoothly.
  var wholeStep = document.createElement('canvas');
  var wholeStepContext = wholeStep.getContext('2d', { alpha: false });
  var image = null;
  var scaling = 'whole';
  var overlay = document.getElementById('start');
  var statusLine = document.getElementById('status');
  var report = document.getElementById('report');
  var playAgain = document.getElementById('play-again');
  var fileChoice = document.getElementById('file-choice');
  var fileName = document.getElementById('file-name');
  var layout = document.getElementById('layout');
  var touchKeys = document.getElementById('touch-keys');
  var spoken = document.getElementById('spoken');
  var stageArea = document.getElementById('stage-area');
  var fullScreenButton = document.getElementById('full-screen');
  var squarePixels = document.getElementById('square-pixels');
  var loading = document.getElementById('loading');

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
  function drawScreen(pointer, height) {
    if (image === null || image.height !== height) {
      picture.height = height;
      image = pictureContext.createImageData(ScreenWidth, height);
      fitCanvas();
    }
    image.data.set(HEAPU8.subarray(pointer, pointer + ScreenWidth * height * 4));
    pictureContext.putImageData(image, 0, 0);
    showPicture();
  }

  // The picture on the page's canvas: each of its pixels as a block of whole device pixels,
  // or sharp (blocks of the next whole multiple, scaled down smoothly: an edge is at most one
  // device pixel of mixed colour), or smoothed where not even one device pixel a pixel fits.
  function showPicture() {
    var source = picture;
    if (scaling === 'sharp') {
      wholeStepContext.imageSmoothingEnabled = false;
      wholeStepContext.drawImage(picture, 0, 0, wholeStep.width, wholeStep.height);
      source = wholeStep;
    }
    context.imageSmoothingEnabled = scaling !== 'whole';
    context.imageSmoothingQuality = 'high';
    context.drawImage(source, 0, 0, canvas.width, canvas.height);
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

  // For screen readers: the words now on the screen, read out by the live region. The same
  // words twice in a row (two blank lines stepped into view) change it all the same.
  function announce(text) {
    spoken.textContent = text === spoken.textContent ? text + '\u00a0' : text;
  }

  // The largest picture that fits the window, beside the panel or above it, whichever lets
  // it be larger (in full screen the whole screen): at a whole multiple of its pixels where
  // that comes near enough, sharply resampled between multiples, smoothed below one.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var full = document.fullscreenElement === stageArea;
    // The layout's border, as the style sheet sets it for the window's width.
    var padding = full ? 0 : parseFloat(getComputedStyle(layout).paddingLeft) || 0;
    // The layout's own width: the window's, less a scroll bar where one stands.
    var width = (full ? window.innerWidth : layout.clientWidth) - 2 * padding;
    var height = window.innerHeight - 2 * padding - (touchKeys.offsetHeight ? touchKeys.offsetHeight + 12 : 0);
    function fits(w, h) { return Math.max(0, Math.min(w * ratio / ScreenWidth, h * ratio / picture.height)); }
    var beside = full ? 0 : fits(width - PanelWidth - LayoutGap, height);
    var below = fits(width, height);
    var stacked = below > beside;
    var most = Math.max(stacked ? below : beside, 0.1);
    var whole = Math.floor(most);
    var scale = whole >= 1 && whole >= WholeMultipleShare * most ? whole : most;
    scaling = scale === whole ? 'whole' : scale < 1 ? 'smooth' : 'sharp';
    var deviceWidth = Math.max(1, Math.floor(ScreenWidth * scale));
    var deviceHeight = Math.max(1, Math.floor(picture.height * scale));
    layout.classList.toggle('stacked', stacked);
    canvas.dataset.scaling = scaling;
    if (canvas.width !== deviceWidth || canvas.height !== deviceHeight) {
      canvas.width = deviceWidth;
      canvas.height = deviceHeight;
    }
    var step = scaling === 'sharp' ? Math.ceil(scale) : 0;
    wholeStep.width = ScreenWidth * step;
    wholeStep.height = picture.height * step;
    canvas.style.width = (deviceWidth / ratio) + 'px';
    canvas.style.height = (deviceHeight / ratio) + 'px';
    showPicture();
  }

  // ---- The look and full screen ----------------------------------------------------
  // The 4:3 look unless the address asks for square pixels (?pixels=square) or the box is
  // ticked; the box keeps the address up to date, so that a link or a reload keeps the look.
  function squareInAddress() { return new URLSearchParams(location.search).get('pixels') === 'square'; }

  function applyLook() {
    var square = squarePixels.checked;
    var address = new URL(location.href);
    if (square) address.searchParams.set('pixels', 'square');
    else address.searchParams.delete('pixels');
    if (address.href !== location.href) history.replaceState(history.state, '', address.href);
    // The show draws its screen in the new look at once; before it has drawn one, the
    // canvas takes the new shape.
    if (state !== 'loading') _quorbelSetSquarePixels(square ? 1 : 0);
    var height = square ? SquareHeight : FourByThreeHeight;
    if (picture.height !== height) {
      picture.height = height;
      image = null;
      fitCanvas();
    }
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      stageArea.requestFullscreen().catch(function () { /* refused: the page stays as it is */ });
    }
  }

  function onFullScreenChange() {
    var full = document.fullscreenElement === stageArea;
    fullScreenButton.textContent = full ? 'Leave full screen' : 'Full screen';
    fitCanvas();
    if (full && state === 'playing') canvas.focus();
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
    // The file system keeps the bytes as they are, without a copy: a file may be gigabytes.
    if (bytes !== null) FS.writeFile(ShowFile, bytes, { canOwn: true });
  }

  // A chosen file stays in the pieces it was read in (read_in_pieces.js): its node in the
  // file system has the file's size and reads from them, and may not be opened to write.
  function writePiecedShowFile(file) {
    writeShowFile(new Uint8Array(0));
    var node = FS.lookupPath(ShowFile).node;
    node.usedBytes = file.size;
    node.stream_ops = Object.assign({}, node.stream_ops, {
      read: function (stream, buffer, offset, length, position) { return file.read(buffer, offset, length, position); },
      mmap: undefined,
    });
    FS.chmod(ShowFile, 292);  // 0444
  }

  // A file that could not be read stays in place but unreadable: the show meets it as
  // a file it may not open, as it would on a disk.
  function writeUnreadableShowFile() {
    writeShowFile(new Uint8Array(0));
    FS.chmod(ShowFile, 0);
  }

  // index.html's loader fetched the sample with the page: its bytes, or null where the
  // server has none. Without it the show reports the missing file, as it does everywhere.
  function loadSample() {
    return Module.sampleFile.then(writeShowFile);
  }

  function takeFile(file) {
    if (!file) return;
    filesReady.then(function () {
      setStatus('Reading ' + file.name + '…');
      return readInPieces(file, FilePieceBytes);
    }).then(function (pieced) {
      writePiecedShowFile(pieced);
    }, function () {
      writeUnreadableShowFile();
    }).then(function () {
      fileNote = file.name;
      fileName.textContent = 'Text file: ' + file.name;
      if (state === 'ready') setStatus(ReadyText);
      if (state === 'playing') {
        _quorbelAbandonShow();
        wake();
      } else if (state === 'ended') {
        play();
      }
    });
  }

  // ---- The show --------------------------------------------------------------------
  var ReadyText = 'Click or tap the screen, or press a key, to start the show.';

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
      _quorbelSetSquarePixels(squarePixels.checked ? 1 : 0);
      loading.hidden = true;
      state = 'ready';
      document.body.dataset.state = state;
      overlay.hidden = false;
      setStatus(ReadyText);
    });
  }

  window.addEventListener('resize', fitCanvas);
  // The page's width changes without a resize too: when a scroll bar comes or goes.
  if (window.ResizeObserver) new ResizeObserver(function () { fitCanvas(); }).observe(layout);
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
  squarePixels.addEventListener('change', applyLook);
  fullScreenButton.addEventListener('click', toggleFullScreen);
  fullScreenButton.hidden = !document.fullscreenEnabled;
  document.addEventListener('fullscreenchange', onFullScreenChange);
  squarePixels.checked = squareInAddress();
  picture.width = ScreenWidth;
  picture.height = squarePixels.checked ? SquareHeight : FourByThreeHeight;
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
    // and the picture the show drew, as its pixels' red, green, blue and alpha bytes.
    picture: function () { return pictureContext.getImageData(0, 0, picture.width, picture.height); },
  };
})();
