// The page around the game: the progress bar while the files load and the game starts, the
// picture scaled to the browser's window (out of a phone's notches, with a hint to turn a phone
// held upright), taps as clicks, the full-screen button, the audio context, the screen kept on
// while a trick is shown, the end panel that offers another game, a word while a lost picture
// comes back, and the service worker that keeps the site for playing offline and brings a new
// release in whole. The game's side of this is web/game_library.js.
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
  const stage = document.getElementById('stage');
  const turnHint = document.getElementById('turn-hint');
  const restoring = document.getElementById('restoring');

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
  // The canvas has as many pixels as the screen has where it lies: its CSS size times the device
  // pixel ratio. The game's window takes that size (web/game_library.js, game_canvas_width) and
  // draws its picture in those pixels, at the art scale they ask for. The stage's padding is the
  // safe area (index.html): the picture keeps out of a phone's notches and home bar.
  function safeSize() {
    const style = getComputedStyle(stage);
    const across = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const down = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
    return {width: Math.max(1, stage.clientWidth - across), height: Math.max(1, stage.clientHeight - down)};
  }

  // The canvas's size in the screen's pixels, for the game's window: 0 x 0 until placed.
  let canvasBacking = {width: 0, height: 0};

  // The sheets of the art scales 1, 2 and 3 (scripts/build-web.sh writes their names, from the
  // game's own list): the game fetches the larger ones only when it shows them, and the page
  // begins fetching the one its first picture needs at once, beside the game's own files.
  const artSheets = [@ART_SHEETS@];
  const artFetches = {};
  function fetchArtFor(backing) {
    const scale = Math.min(artSheets.length, Math.max(1, Math.ceil(Math.max(backing.width / pictureWidth,
                                                                             backing.height / pictureHeight))));
    const name = artSheets[scale - 1];
    if (scale === 1 || artFetches[name]) return;
    artFetches[name] = fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      return response.arrayBuffer();
    });
    artFetches[name].catch(function () {});  // the game asks again, and plays on without it
  }

  // The picture's scale (device pixels per picture pixel) and its CSS size in a room (CSS px).
  function fit(room, ratio) {
    const scale = Math.min(room.width * ratio / pictureWidth, room.height * ratio / pictureHeight);
    return {scale, width: pictureWidth * scale / ratio, height: pictureHeight * scale / ratio};
  }

  // The page's own button must never lie over the picture, whose every part answers a click on
  // the title: it stays in the bottom-right corner, in the bar beside or below the picture; where
  // neither bar has room for it (a window of the picture's own shape), the picture gives up a strip
  // below it, or beside it if that keeps it larger.
  const buttonGap = 8;  // between the button and the window's edge, and the picture
  function buttonRoom() {
    if (fullScreenButton.hidden) return {width: 0, height: 0};
    const box = fullScreenButton.getBoundingClientRect();
    return {width: box.width + 2 * buttonGap, height: box.height + 2 * buttonGap};
  }
  function makeRoomForButton(ratio) {
    stage.style.setProperty('--button-room-right', '0px');
    stage.style.setProperty('--button-room-bottom', '0px');
    const room = safeSize();
    const needed = buttonRoom();
    const picture = fit(room, ratio);
    const barRight = (room.width - picture.width) / 2, barBelow = (room.height - picture.height) / 2;
    if (needed.width === 0 || barRight >= needed.width || barBelow >= needed.height) return;
    const below = fit({width: room.width, height: room.height - needed.height}, ratio);
    const beside = fit({width: room.width - needed.width, height: room.height}, ratio);
    if (below.scale >= beside.scale) {
      stage.style.setProperty('--button-room-bottom', needed.height + 'px');
    } else {
      stage.style.setProperty('--button-room-right', needed.width + 'px');
    }
  }

  // A phone held upright shows the picture a third of its height: the hint, in the room below
  // the picture, asks to turn it. Only where the screen is touched: a tall desktop window is no
  // phone.
  const touchScreen = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  const hintGap = 16;
  function showTurnHint(upright) {
    turnHint.hidden = !(upright && touchScreen);
    if (turnHint.hidden) return;
    turnHint.style.top = canvas.getBoundingClientRect().bottom + hintGap + 'px';
  }

  function placePicture() {
    const ratio = window.devicePixelRatio || 1;
    makeRoomForButton(ratio);
    const room = safeSize();
    const {scale} = fit(room, ratio);
    const deviceWidth = Math.max(1, Math.floor(pictureWidth * scale));
    const deviceHeight = Math.max(1, Math.floor(pictureHeight * scale));
    canvas.style.width = deviceWidth / ratio + 'px';
    canvas.style.height = deviceHeight / ratio + 'px';
    canvasBacking = {width: deviceWidth, height: deviceHeight};
    fetchArtFor(canvasBacking);
    showTurnHint(room.height > room.width);
  }
  // The window's size and the browser's zoom come as resizes (which wake the game too); a move to
  // a screen of another pixel ratio only as a change of the ratio.
  function followPixelRatio() {
    const ratio = window.devicePixelRatio || 1;
    const query = window.matchMedia && window.matchMedia('(resolution: ' + ratio + 'dppx)');
    if (!query || !query.addEventListener) return;
    query.addEventListener('change', function () {
      placePicture();
      if (window.Module && window.Module.gameWaker) window.Module.gameWaker();
      followPixelRatio();
    }, {once: true});
  }
  window.addEventListener('resize', placePicture);
  window.addEventListener('orientationchange', placePicture);
  placePicture();
  followPixelRatio();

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
  // (scrolling, zooming, the emulated mouse events) is held back. When the finger lifts, the
  // pointer leaves the picture, as a mouse leaving the window would (the library keeps it at the
  // picture's corner, on no control): no control stays lit under a finger that has gone.
  function sendMouse(type, where) {
    canvas.dispatchEvent(new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, button: 0, buttons: type === 'mouseup' ? 0 : 1,
      clientX: where.clientX, clientY: where.clientY, screenX: where.screenX, screenY: where.screenY
    }));
  }
  function offThePicture() {
    const box = canvas.getBoundingClientRect();
    return {clientX: box.left - 1, clientY: box.top - 1, screenX: 0, screenY: 0};
  }

  // The game asks, at every read of the mouse, whether a touch moved it last: a touch's press
  // answers over larger areas than the mouse's (src/input/input.h). The browser's pointer events
  // say which it was; where it has none, a touch on the canvas says so itself.
  let pointerIsTouch = false;
  function notePointer(event) { pointerIsTouch = event.pointerType === 'touch'; }
  window.addEventListener('pointerdown', notePointer, {capture: true, passive: true});
  window.addEventListener('pointermove', notePointer, {capture: true, passive: true});

  let lastTouch = null;
  canvas.addEventListener('touchstart', function (event) {
    event.preventDefault();
    pointerIsTouch = true;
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
    if (event.touches.length === 0) sendMouse('mousemove', offThePicture());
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
  const gameTakesInput = () => !canvas.classList.contains('idle') && restoring.hidden;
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

  // ---- A lost picture comes back ----
  // The browser may take the canvas's WebGL context away (its GPU process reset, a phone taking
  // back graphics memory from a page in the background, too many WebGL pages), and with it every
  // picture the game keeps on the GPU. Holding back the event's default lets the browser give the
  // context back; meanwhile a word says that the picture is coming back, and the game takes no
  // input. The game is told both ways where it has said it can take them: Module.gamePicturesLost
  // and Module.gameRestorePictures (web/game_library.js), the second once the context is back, to
  // remake its pictures. Where it cannot, the page starts afresh at the title, from the files the
  // service worker keeps.
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
    restoring.hidden = false;
    if (typeof window.Module.gamePicturesLost === 'function') window.Module.gamePicturesLost();
  });
  canvas.addEventListener('webglcontextrestored', function () {
    if (typeof window.Module.gameRestorePictures !== 'function') {
      location.reload();
      return;
    }
    restoring.hidden = true;
    window.Module.gameRestorePictures();
  });

  // ---- Full screen: the whole page, so that it keeps sizing the picture itself ----
  // A phone is asked to stay sideways there, and in the installed app; a browser that will not
  // lock the screen's orientation (most desktops, iOS) simply leaves it as it is.
  function keepLandscape() {
    const orientation = screen.orientation;
    if (!orientation || typeof orientation.lock !== 'function') return;
    try {
      const locked = orientation.lock('landscape');
      if (locked && locked.catch) locked.catch(function () {});
    } catch (refused) {
      // An older browser that throws instead of refusing the promise.
    }
  }
  document.addEventListener('fullscreenchange', function () {
    if (document.fullscreenElement) keepLandscape();
  });
  if (window.matchMedia && window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches) {
    keepLandscape();
  }
  if (document.fullscreenEnabled) {
    fullScreenButton.hidden = false;
    placePicture();  // with room for the button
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
  // The game resumes it when a sample starts (web/game_library.js), which most browsers allow
  // once the page has had a tap, click or key. iOS lets a context start only in the handler of a
  // touch's end, and a call interrupts it: until it has once run, and after an interruption, the
  // end of every touch (and a click, a key) resumes it too. A refusal leaves the game silent,
  // never stuck: it keeps time by its own clock, not by what is heard; so does a muted phone.
  let audioStarted = false;
  function resumeAudio() {
    const context = audio.audioContext;
    if (!context || (audioStarted && context.state !== 'interrupted') || context.state === 'closed') return;
    if (context.state === 'running') {
      audioStarted = true;
      return;
    }
    const resumed = context.resume();
    if (resumed && resumed.then) resumed.then(function () { audioStarted = true; }, function () {});
  }
  ['touchend', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, {capture: true, passive: true});
  });

  // ---- The screen stays on while a trick is shown ----
  // Held from the game's first picture to the end panel; the browser lets it go whenever the page
  // is hidden, so it is taken again when the page shows. Where there is no wake lock, or it is
  // refused, the phone dims as it always does.
  const wakeLock = {wanted: false, held: null};
  function takeWakeLock() {
    if (!wakeLock.wanted || wakeLock.held || document.visibilityState !== 'visible' || !navigator.wakeLock) return;
    wakeLock.held = 'asking';
    navigator.wakeLock.request('screen').then(function (sentinel) {
      wakeLock.held = sentinel;
      sentinel.addEventListener('release', function () {
        if (wakeLock.held === sentinel) wakeLock.held = null;
      });
      if (!wakeLock.wanted) releaseWakeLock();
    }, function () {
      wakeLock.held = null;
    });
  }
  function releaseWakeLock() {
    wakeLock.wanted = false;
    const sentinel = wakeLock.held;
    if (!sentinel || sentinel === 'asking') return;
    wakeLock.held = null;
    sentinel.release().catch(function () {});
  }
  function keepScreenOn() {
    wakeLock.wanted = true;
    takeWakeLock();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') takeWakeLock();
  });

  // ---- The game ----
  window.Module = {
    canvas: canvas,
    SDL2: audio,
    // The canvas's size in the screen's pixels, and the larger art already on its way (read by the
    // game: web/game_library.js).
    canvasBacking: function () { return canvasBacking; },
    artFetches: artFetches,
    // Asked by the game at every read of the mouse (game_press_came_from_touch).
    pressCameFromTouch: function () { return pointerIsTouch; },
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
        keepScreenOn();
      } else {
        showProgress(filesShare + (1 - filesShare) * fraction, 'Uruchamianie…');
      }
    },
    // The closing fade has run: the end panel, until another game starts (its title's first
    // picture gives the canvas its input again).
    onGameOver: function () {
      releaseWakeLock();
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

  function startGame() {
    const script = document.createElement('script');
    script.src = 'magiczne-pary.js';
    script.async = true;
    document.body.appendChild(script);
  }

  // ---- Offline, and a new release whole: the service worker (service-worker.js) ----
  // It keeps every file of the site after the first visit. A new release it finds is stored
  // whole beside the one this page was served from, and waits: a page keeps one release from
  // its first file to its last. When a visit begins while the last release is still in charge
  // (another page of it open a moment ago, or this one loaded again), this page makes way before
  // the game starts: the new release takes over, and the page loads again as the new release.
  // The new release has taken over when this page's controller changes, or the waiting worker
  // says it is active (either may come first, or alone); one that does not within a few seconds
  // (gone, or held up) leaves this page to play the release it was served from, whole, and the
  // next visit the new one: a page never waits on it for good.
  const takeOverPatience = 5000;
  function takeNewRelease(waiting) {
    let decided = false;
    function decide(reload) {
      if (decided) return;
      decided = true;
      if (reload) location.reload(); else startGame();
    }
    navigator.serviceWorker.addEventListener('controllerchange', function () { decide(true); });
    waiting.addEventListener('statechange', function () {
      if (waiting.state === 'activated') decide(true);
      if (waiting.state === 'redundant') decide(false);  // a newer one came after it
    });
    waiting.postMessage('take over');
    setTimeout(function () { decide(false); }, takeOverPatience);
  }
  function startAsTheReleaseKept(workers) {
    workers.getRegistration().then(function (registration) {
      const waiting = registration && registration.waiting;
      if (waiting && workers.controller) {
        takeNewRelease(waiting);
      } else {
        startGame();
      }
    }, startGame);
    // The browser looks for a new release at every visit; the worker's own script never comes
    // from its HTTP cache.
    window.addEventListener('load', function () {
      workers.register('service-worker.js', {updateViaCache: 'none'}).catch(function () {});
    });
  }
  // Where there are no service workers (or the browser refuses them to this page, as some do in a
  // private window) the game starts at once.
  let workers = null;
  try {
    workers = navigator.serviceWorker || null;
  } catch (refused) {
    // A browser that throws instead of leaving the workers out.
  }
  if (workers) {
    startAsTheReleaseKept(workers);
  } else {
    startGame();
  }
})();
