// The game's side of the page, linked into magiczne-pary.js (--js-library): the GL answers the
// library would otherwise wait for, and the ways the game's blocking loops give the page its turn
// (each is an ASYNCIFY import: the game's stack is put aside, and picked up when the page calls
// back).
mergeInto(LibraryManager.library, {
  // Allegro asks glGetError and glCheckFramebufferStatus after its GL calls, and only logs what
  // they say. In a browser each ask waits for the GPU process to answer, and took most of a
  // frame's time: both answer at once instead. The game never relies on those answers, and a
  // patch to Allegro's sources would have to be carried along with every new version.
  glGetError: function() {
    return 0;  // GL_NO_ERROR
  },
  glCheckFramebufferStatus: function(target) {
    return 0x8CD5;  // GL_FRAMEBUFFER_COMPLETE
  },

  // Runs a function as a task of its own, soon: a message to a channel of our own, which the
  // browser does not hold back to 4 ms as it does nested timers; pictures drawn so far reach the
  // screen between tasks.
  $gameSoon__deps: [],
  $gameSoon: function(callback) {
    if (!Module.gameChannel) {
      var channel = new MessageChannel();
      var waiting = [];
      channel.port1.onmessage = function() { waiting.shift()(); };
      Module.gameChannel = {
        post: function(next) { waiting.push(next); channel.port2.postMessage(0); }
      };
    }
    Module.gameChannel.post(callback);
  },

  // Wakes the game sleeping in game_wait_for_page when the player does anything to the page.
  // The wake comes as a task after the event's, so the library's own handlers have queued the
  // event by then.
  $gameWakeOnInput__deps: ['$gameSoon'],
  $gameWakeOnInput: function() {
    if (Module.gameInputWatched) return;
    Module.gameInputWatched = true;
    var wake = function() {
      var waker = Module.gameWaker;
      if (waker) gameSoon(waker);
    };
    ['mousedown', 'mouseup', 'mousemove', 'keydown', 'keyup', 'touchstart', 'touchend',
     'visibilitychange', 'resize', 'focus', 'blur'].forEach(function(type) {
      window.addEventListener(type, wake, {capture: true, passive: true});
    });
  },

  // Sleeps until the player does something to the page, or for ms milliseconds (none: no end).
  // No timer runs meanwhile unless ms is given.
  game_wait_for_page__deps: ['$Asyncify', '$gameWakeOnInput'],
  game_wait_for_page: function(ms) {
    gameWakeOnInput();
    return Asyncify.handleSleep(function(wakeUp) {
      var timer = null;
      var woken = false;
      var wake = function() {
        if (woken) return;
        woken = true;
        if (timer !== null) clearTimeout(timer);
        Module.gameWaker = null;
        wakeUp();
      };
      Module.gameWaker = wake;
      if (ms >= 0) timer = setTimeout(wake, ms);
    });
  },

  // Gives the page its turn: for ms milliseconds when ms > 0 (a timer), else as briefly as the
  // browser allows (a task of its own, which lets it show what was drawn).
  game_yield_to_page__deps: ['$Asyncify', '$gameSoon'],
  game_yield_to_page: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (ms > 0) {
        setTimeout(wakeUp, ms);
      } else {
        gameSoon(wakeUp);
      }
    });
  },

  // The game is over: the page shows its end panel, and the game sleeps until the panel's
  // "Zagraj jeszcze raz" calls Module.playAgain (no timer meanwhile).
  game_offer_another_game__deps: ['$Asyncify'],
  game_offer_another_game: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.playAgain = function() {
        Module.playAgain = null;
        wakeUp();
      };
      if (Module.onGameOver) Module.onGameOver();
    });
  },

  // The page's audio context, which the library plays through: suspended while nothing sounds,
  // so that the browser's audio thread sleeps, and resumed when a sample starts.
  game_sound_output__deps: [],
  game_sound_output: function(on) {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    var change = on ? context.resume() : context.suspend();
    if (change && change.catch) change.catch(function() {});
  },

  // The game has flipped a frame: the page shows the latest one at its next display frame
  // (src/platform/web.cpp). Between two display frames the game may flip several; only the last
  // reaches the canvas.
  game_ask_for_display_frame: function() {
    requestAnimationFrame(function() { _game_show_frame(); });
  },

  // Whether the pointer's latest move or press was a touch's, as the page saw it (web/page.js).
  game_press_came_from_touch: function() {
    return Module.pressCameFromTouch && Module.pressCameFromTouch() ? 1 : 0;
  },

  // Every rest the game asks for, with the page's clock, when the benchmark (bench/web.js) has
  // asked for them; nothing otherwise.
  game_note_rest: function(seconds) {
    if (Module.gameRests) Module.gameRests.push([performance.now(), seconds]);
  },

  // The canvas's size in the screen's own pixels, as the page last placed it (web/page.js): the
  // game's window follows it. 0 before the page has placed it.
  game_canvas_width: function() {
    return Module.canvasBacking ? Module.canvasBacking().width : 0;
  },
  game_canvas_height: function() {
    return Module.canvasBacking ? Module.canvasBacking().height : 0;
  },

  // Fetches a file of the site into the game's file system, where the game then reads it: the
  // sheets of the larger art scales are not in the data package, so that a page downloads only
  // the art it shows. The page may have begun fetching it already (Module.artFetches). The game
  // goes on whether it came or not: without it, it draws from a smaller sheet.
  game_fetch_file__deps: ['$Asyncify', '$FS'],
  game_fetch_file: function(name, path) {
    var file = UTF8ToString(name);
    var to = UTF8ToString(path);
    return Asyncify.handleSleep(function(wakeUp) {
      var fetches = Module.artFetches || {};
      var bytes = fetches[file] || fetch(file).then(function(response) {
        if (!response.ok) throw new Error(file + ': ' + response.status);
        return response.arrayBuffer();
      });
      bytes.then(function(buffer) {
        FS.writeFile(to, new Uint8Array(buffer));
      }).catch(function() {}).then(function() { wakeUp(); });
    });
  },

  // Once the game's pictures exist, the page may tell it that the browser took the WebGL context
  // (and every picture on the GPU with it), and that it gave it back (web/page.js). Emscripten
  // makes nothing of its own again: the context's extensions and its buffers for the library's
  // vertex arrays are made here; the game then remakes its pictures at its next look, woken if it
  // sleeps.
  $gameTakesLostPictures__deps: ['$GL', '$gameSoon'],
  $gameTakesLostPictures: function() {
    Module.gamePicturesLost = function() { _game_pictures_lost(); };
    Module.gameRestorePictures = function() {
      var context = GL.currentContext;
      context.initExtensionsDone = false;
      GL.initExtensions(context);
      GL.generateTempBuffers(false, context);
      _game_pictures_restored();
      if (Module.gameWaker) gameSoon(Module.gameWaker);
    };
  },

  // The page's progress bar: how far start-up has come (0 to 1, after the files are loaded).
  game_report_startup__deps: ['$gameTakesLostPictures'],
  game_report_startup: function(fraction) {
    if (fraction >= 1) gameTakesLostPictures();
    if (Module.onStartupProgress) Module.onStartupProgress(fraction);
  },
});
