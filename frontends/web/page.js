// The page around the show: the canvas and its scale, the animation-frame clock the machine
// runs by, keys, the choice of text file, and the show's start, end and "play again".
// Appended to the module's generated loader, so it shares its scope (HEAPU8, FS, _exports).
var QuorbelPage = (function () {
  'use strict';
  var ScreenWidth = 720;
  var ScreenHeight = 400;
  var ShowFile = '/show/Quorbel.dat';
  // Waits longer than this sleep on a timer, then join the animation frames.
  var LongWaitMillis = 50;
  var TimerSlackMillis = 20;

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(ScreenWidth, ScreenHeight);
  var overlay = document.getElementById('start');
  var statusLine = document.getElementById('status');
  var report = document.getElementById('report');
  var playAgain = document.getElementById('play-again');
  var fileChoice = document.getElementById('file-choice');
  var fileName = document.getElementById('file-name');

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

  // The largest whole multiple of 720x400 device pixels that fits beside the panel.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var panel = document.getElementById('panel');
    var besides = window.innerWidth >= ScreenWidth / ratio + panel.offsetWidth + 48;
    var width = window.innerWidth - (besides ? panel.offsetWidth + 48 : 32);
    var height = window.innerHeight - 32;
    var scale = Math.max(1, Math.floor(Math.min(width * ratio / ScreenWidth, height * ratio / ScreenHeight)));
    canvas.style.width = (ScreenWidth * scale / ratio) + 'px';
    canvas.style.height = (ScreenHeight * scale / ratio) + 'px';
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

  function onKeyDown(event) {
    if (event.isComposing) return;
    if (state === 'ready') {
      if (['Shift', 'Control', 'Alt', 'Meta', 'Tab'].indexOf(event.key) >= 0) return;
      event.preventDefault();
      start();  // this key only starts the show
      return;
    }
    if (state !== 'playing') return;
    var bytes = _quorbelKeyTextBytes();
    stringToUTF8(event.key, _quorbelKeyText(), bytes);
    stringToUTF8(event.code, _quorbelCodeText(), bytes);
    if (_quorbelKeyDown(modifiers(event))) {
      event.preventDefault();
      wake();
    }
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
      setStatus('Click the screen or press a key to start the show.');
    });
  }

  window.addEventListener('resize', fitCanvas);
  document.addEventListener('keydown', onKeyDown);
  overlay.addEventListener('click', start);
  canvas.addEventListener('click', start);
  playAgain.addEventListener('click', function () { if (state === 'ended') play(); });
  fileChoice.addEventListener('change', function () { takeFile(fileChoice.files[0]); fileChoice.value = ''; });
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', function () { document.body.classList.remove('dragging'); });
  document.addEventListener('drop', onDrop);
  fitCanvas();
  Module.onRuntimeInitialized = onRuntimeReady;
  Module.onAbort = function (what) {
    state = 'ended';
    setStatus('The show stopped: ' + what);
  };

  return {
    awaitFrame: awaitFrame,
    drawScreen: drawScreen,
    beep: beep,
    // For whoever watches the page (its tests): the key waits of the running show.
    keyWaits: function () { return _quorbelKeyWaits(); },
  };
})();
