// The page around the game: the progress bar while the files load and the game starts, the
// picture scaled to the browser's window, taps as clicks, the full-screen button, the audio
// context, the end panel that offers another game, and the service worker that keeps the site
// for playing offline. The game's side of this is web/game_library.js.
'use strict';

(function () {
  const pictureWidth = 800;
  const pictureHeight = 600;
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const progressBar = document.getElementById('progress-bar');
  const progressText = document.getElementById('progress-text');
  const gameOver = document.getElementById('game-over');
  const playAgain = document.getElementById('play-again');
  const fullScreenButton = document.getElementById('fullscreen');

  // ---- Progress: the files are most of the wait, the game's start-up the rest ----
  const filesShare = 0.85;
  function showProgress(fraction, text) {
    const percent = Math.round(Math.min(1, Math.max(0, fraction)) * 100);
    progressBar.style.width = percent + '%';
    progress.setAttribute('aria-valuenow', String(percent));
    if (text) progressText.textContent = text;
  }

  // The file packager reports "... (loaded/total)" as the data arrives.
  function takeStatus(status) {
    const counts = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(status || '');
    if (counts && Number(counts[2]) > 0) {
      showProgress(filesShare * Number(counts[1]) / Number(counts[2]), 'Wczytywanie…');
    } else if (status === '') {
      showProgress(filesShare, 'Uruchamianie…');
    }
  }

  function showFailure() {
    loading.hidden = false;
    gameOver.hidden = true;
    progress.hidden = true;
    progressText.textContent = 'Nie można uruchomić gry.';
  }

  // ---- The picture, as large as the window allows with its shape kept ----
  // Sized in device pixels: at a whole multiple every picture pixel is a square of them, drawn
  // crisp; between the multiples the browser smooths it, as the desktop game does.
  function placePicture() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.min(window.innerWidth * ratio / pictureWidth, window.innerHeight * ratio / pictureHeight);
    const deviceWidth = Math.max(1, Math.floor(pictureWidth * scale));
    const deviceHeight = Math.max(1, Math.floor(pictureHeight * scale));
    canvas.style.width = deviceWidth / ratio + 'px';
    canvas.style.height = deviceHeight / ratio + 'px';
    canvas.classList.toggle('crisp', deviceWidth % pictureWidth === 0 && deviceHeight % pictureHeight === 0);
  }
  window.addEventListener('resize', placePicture);
  placePicture();

  // The game draws only what changed of its picture on what the last frame left: the canvas's
  // WebGL picture must survive being shown, which it does not by default.
  const getContext = canvas.getContext.bind(canvas);
  canvas.getContext = function (type, attributes) {
    if (type === 'webgl' || type === 'experimental-webgl' || type === 'webgl2') {
      attributes = Object.assign({}, attributes, {preserveDrawingBuffer: true});
    }
    return getContext(type, attributes);
  };

  // ---- Taps act as clicks ----
  // A touch becomes the mouse's move, press and release at the same place, which the game reads
  // as it reads the mouse's (the library maps them to picture pixels). The touch's own default
  // (scrolling, zooming, the emulated mouse events) is held back.
  function sendMouse(type, touch) {
    canvas.dispatchEvent(new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, button: 0, buttons: type === 'mouseup' ? 0 : 1,
      clientX: touch.clientX, clientY: touch.clientY, screenX: touch.screenX, screenY: touch.screenY
    }));
  }
  let lastTouch = null;
  canvas.addEventListener('touchstart', function (event) {
    event.preventDefault();
    const touch = event.changedTouches[0];
    lastTouch = touch;
    sendMouse('mousemove', touch);
    sendMouse('mousedown', touch);
  }, {passive: false});
  canvas.addEventListener('touchmove', function (event) {
    event.preventDefault();
    lastTouch = event.changedTouches[0];
    sendMouse('mousemove', lastTouch);
  }, {passive: false});
  function endTouch(event) {
    event.preventDefault();
    sendMouse('mouseup', event.changedTouches[0] || lastTouch);
  }
  canvas.addEventListener('touchend', endTouch, {passive: false});
  canvas.addEventListener('touchcancel', endTouch, {passive: false});

  // Another game in the same window, from the title: the game waits for this since its end.
  playAgain.addEventListener('click', function () {
    if (!window.Module.playAgain) return;
    gameOver.hidden = true;
    window.Module.playAgain();
  });

  // ---- No input reaches the game while it takes none (at start-up, on the end panel) ----
  // At start-up the library has no window for it yet; on the end panel the game sleeps, and what
  // the player does there is not for it. The page's own controls keep theirs, and what they get
  // goes no further. Only releases still reach the library on the panel: a key or a button held
  // through the closing fade and let go there would otherwise count as held in the next game.
  const inputTypes = ['mousedown', 'mouseup', 'mousemove', 'click', 'dblclick', 'wheel', 'keydown', 'keyup',
                      'keypress', 'touchstart', 'touchmove', 'touchend', 'touchcancel'];
  const releaseTypes = ['keyup', 'mouseup'];
  let gameWindowMade = false;
  const gameTakesInput = () => !canvas.classList.contains('idle');
  const reachesGame = (event) => gameTakesInput() || (gameWindowMade && releaseTypes.includes(event.type));
  inputTypes.forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (reachesGame(event) || gameOver.contains(event.target) || fullScreenButton.contains(event.target)) return;
      event.stopImmediatePropagation();
    }, {capture: true});
    [gameOver, fullScreenButton].forEach(function (control) {
      control.addEventListener(type, function (event) {
        if (!reachesGame(event)) event.stopPropagation();
      });
    });
  });

  // ---- Full screen: the whole page, so that it keeps sizing the picture itself ----
  if (document.fullscreenEnabled) {
    fullScreenButton.hidden = false;
    fullScreenButton.addEventListener('click', function () {
      const change = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
      if (change && change.catch) change.catch(function () {});
      canvas.focus();
    });
  }

  // ---- Sound ----
  // The audio context is made while the files load (making it takes a while), suspended until the
  // first tap, click or key, as browsers require; the library plays through it.
  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  const audio = {};
  if (AudioContextType) {
    try {
      audio.audioContext = new AudioContextType();
    } catch (error) {
      // No sound device: the game runs silent.
    }
  }

  // ---- The game ----
  window.Module = {
    canvas: canvas,
    SDL2: audio,
    setStatus: takeStatus,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onAbort: showFailure,
    // Start-up has come this far (1: the first picture is on the screen).
    onStartupProgress: function (fraction) {
      if (fraction >= 1) {
        window.gameFirstPictureAt = performance.now();  // for the benchmark
        loading.hidden = true;
        gameWindowMade = true;
        canvas.classList.remove('idle');
        canvas.focus();
      } else {
        showProgress(filesShare + (1 - filesShare) * fraction, 'Uruchamianie…');
      }
    },
    // The closing fade has run: the end panel, until another game starts (its title's first
    // picture gives the canvas its input again).
    onGameOver: function () {
      canvas.classList.add('idle');
      gameOver.hidden = false;
      playAgain.focus();
    },
    // A start-up failure ends the program with a status; the page says so.
    onExit: function (status) {
      if (status !== 0) showFailure();
    }
  };
  window.addEventListener('error', showFailure);
  showProgress(0, 'Wczytywanie…');
  canvas.focus();

  // ---- Offline: the service worker keeps every file of the site after the first visit ----
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('service-worker.js').catch(function () {});
    });
  }
})();
