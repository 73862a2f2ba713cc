// The web game's benchmark in Debian's Chromium (headless, software WebGL), against the site served
// from 127.0.0.1 with gzip: the bytes a first visit transfers, the first picture after navigation
// and where a first visit's time goes, the longest main-thread task after it, every run of
// animation frames against the rests it asked for, and the timers that fire while a waiting
// screen waits with the mouse still. Then, side by side in the same browser, judged from outside
// the game: the CPU its GPU process spends over the animation after "Dalej" (from /proc), against
// a floor page that changes one card-sized rectangle at every display frame, and when the picture
// has caught up with the game's clock; the same with the CPU slowed four times; the floor, another
// build of the site (--against) and this one in turn, every repetition. Not a test: the figures
// depend on the machine and its load, which it prints with them.
//   node bench/web.js [results.json] [--against <site folder>] [--repetitions N] [--cpu-rates 1,4]
//   (bench/web.sh builds the site first)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const web = require('../tests/web/browser');

const gpu = require('./gpu_process');

const waitSeconds = 3;  // how long each waiting screen is watched
const repeatedVisits = 5;  // first visits measured again in the browser already running
const viewport = web.desktopViewport;

// The animation judged from outside: "Dalej" on the dealing wait starts the cards' flights to the
// grid, 4.79 s on the game's clock. The GPU process's CPU is summed over the 10 s after the click;
// when the picture has not caught up by then, also until a second after it has.
const windowSeconds = 10;
const afterCatchUpSeconds = 1;
const settleSeconds = 1;  // the pointer rests on the button this long first, the GPU process idle
const floorSeconds = 4.79;  // the floor page's animation, as long as the game's
const cardSize = [72, 96];
const minimumRests = 10;  // the button's own press is a rest or two; the flights are hundreds

// Counts, in the page, the timers and tasks it sets and the main-thread tasks longer than 50 ms;
// times the steps of start-up the page cannot report itself.
function instrumentPage() {
  window.benchCounts = {timeouts: 0, animationFrames: 0, messages: 0};
  const setTimeoutOriginal = window.setTimeout;
  window.setTimeout = function () { window.benchCounts.timeouts++; return setTimeoutOriginal.apply(this, arguments); };
  // Start-up, on the page's clock (0: navigation): the WebAssembly compiled and instantiated, the
  // game's main begun, the WebGL context made, the audio context made (each call's start and
  // length), the first display frame asked for (a build that shows its flips at display frames
  // asks at its first flip).
  const startup = window.benchStartup = {wasm: [], contexts: [], audio: [], mainAt: null, firstFrameAskedAt: null,
                                       firstPictureFrameAt: null};
  const requestFrameOriginal = window.requestAnimationFrame;
  window.requestAnimationFrame = function () {
    window.benchCounts.animationFrames++;
    if (startup.firstFrameAskedAt === null) startup.firstFrameAskedAt = performance.now();
    return requestFrameOriginal.apply(this, arguments);
  };
  const postOriginal = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function () { window.benchCounts.messages++; return postOriginal.apply(this, arguments); };
  // The benchmark's own reads of the canvas (a PNG of the WebGL picture, tens of milliseconds of
  // the main thread each), so that they are not taken for the game's tasks.
  window.benchReads = [];
  const toDataURLOriginal = HTMLCanvasElement.prototype.toDataURL;
  HTMLCanvasElement.prototype.toDataURL = function () {
    const start = performance.now();
    try {
      return toDataURLOriginal.apply(this, arguments);
    } finally {
      window.benchReads.push([start, performance.now()]);
    }
  };
  window.benchLongTasks = [];
  new PerformanceObserver(function (list) {
    for (const entry of list.getEntries()) window.benchLongTasks.push([entry.startTime, entry.duration]);
  }).observe({type: 'longtask', buffered: true});

  for (const name of ['instantiateStreaming', 'compileStreaming', 'instantiate', 'compile']) {
    const original = WebAssembly[name];
    if (!original) continue;
    WebAssembly[name] = function () {
      const entry = {call: name, at: performance.now(), doneAt: null, failed: false};
      startup.wasm.push(entry);
      const promise = original.apply(this, arguments);
      promise.then(function () { entry.doneAt = performance.now(); }, function () { entry.doneAt = performance.now(); entry.failed = true; });
      return promise;
    };
  }
  const getContextOriginal = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    const at = performance.now();
    const context = getContextOriginal.apply(this, arguments);
    if (/webgl/.test(type)) {
      startup.contexts.push({type, at, seconds: (performance.now() - at) / 1000, made: Boolean(context),
                             asked: attributes ? Object.assign({}, attributes) : null,
                             attributes: context ? context.getContextAttributes() : null});
    }
    return context;
  };
  // The page notes the first picture when the game reports it (at its flip, or at the display
  // frame that shows it); the display frame after that note is when the page can have shown it.
  let firstPictureAt;
  Object.defineProperty(window, 'gameFirstPictureAt', {
    configurable: true, enumerable: true,
    get: function () { return firstPictureAt; },
    set: function (value) {
      firstPictureAt = value;
      if (startup.firstPictureFrameAt === null) requestFrameOriginal(function () { startup.firstPictureFrameAt = performance.now(); });
    }
  });
  // The runtime is ready (the .wasm instantiated, the .data in place): the game's main begins.
  window.addEventListener('DOMContentLoaded', function () {
    const module = window.Module;
    if (module && !module.onRuntimeInitialized) module.onRuntimeInitialized = function () { startup.mainAt = performance.now(); };
  });
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (!Original) continue;
    const Timed = function () {
      const at = performance.now();
      const context = Reflect.construct(Original, arguments, new.target || Original);
      startup.audio.push({at, seconds: (performance.now() - at) / 1000});
      return context;
    };
    Timed.prototype = Original.prototype;
    window[name] = Timed;
  }
}

// Watches, from inside the page, an animation started by a click, and reads one pixel of the
// canvas once it is over: the read returns only when the GPU process has drawn everything asked
// before it, which tells when the picture caught up. Nothing reads the canvas before. The game's
// animation is over when, after the click's rests, the game goes to sleep waiting for the player
// (Module.gameWaker is set: web/game_library.js); a page of the benchmark's own says so by
// calling benchAnimationOver. The read comes at the next display frame, after the page's own
// frame callbacks (the game's latest frame may be waiting for it), as a task of its own.
// The rests the game asks for are kept in Module.gameRests, with the page's clock.
function installWatch() {
  const requestFrame = window.requestAnimationFrame.bind(window);
  const post = MessagePort.prototype.postMessage;
  const channel = new MessageChannel();
  let watch = null;
  window.benchWatch = null;

  // From a click on (the next mousedown and mouseup) until the read has returned.
  window.benchArm = function (minimumRests) {
    watch = window.benchWatch = {minimumRests, pressAt: null, releaseAt: null, rests: [], sleptAt: null, overAt: null,
                                 frameAt: null, readAt: null, readReturnedAt: null, pixel: null, restsAfterRead: 0,
                                 gameSeconds: null};
    watch.done = new Promise(function (resolve) { watch.finish = resolve; });
  };
  window.addEventListener('mousedown', function (event) {
    if (watch && watch.pressAt === null) watch.pressAt = event.timeStamp;
  }, true);
  window.addEventListener('mouseup', function (event) {
    if (watch && watch.pressAt !== null && watch.releaseAt === null) watch.releaseAt = event.timeStamp;
  }, true);

  channel.port1.onmessage = function () {
    const canvas = document.getElementById('canvas');
    const probe = document.createElement('canvas');
    probe.width = probe.height = 1;
    const context = probe.getContext('2d', {willReadFrequently: true});
    watch.readAt = performance.now();
    context.drawImage(canvas, 0, 0, 1, 1, 0, 0, 1, 1);
    watch.pixel = Array.from(context.getImageData(0, 0, 1, 1).data);
    watch.readReturnedAt = performance.now();
    watch.finish(watch.readReturnedAt);
  };
  window.benchAnimationOver = function (gameSeconds) {
    if (!watch || watch.overAt !== null) return;
    watch.overAt = performance.now();
    watch.gameSeconds = gameSeconds;
    requestFrame(function (at) {
      watch.frameAt = at;
      post.call(channel.port2, 0);
    });
  };

  function noteRest(rest) {
    if (!watch || watch.pressAt === null) return;
    if (watch.overAt === null) watch.rests.push(rest); else ++watch.restsAfterRead;
  }
  function noteSleep() {
    if (!watch || watch.releaseAt === null || watch.overAt !== null || watch.rests.length < watch.minimumRests) return;
    watch.sleptAt = performance.now();
    window.benchAnimationOver(watch.rests.reduce((sum, [, seconds]) => sum + seconds, 0));
  }
  window.addEventListener('DOMContentLoaded', function () {
    const module = window.Module;
    if (!module) return;
    const rests = [];
    rests.push = function (rest) {
      Array.prototype.push.call(this, rest);
      noteRest(rest);
      return this.length;
    };
    module.gameRests = rests;
    let waker = module.gameWaker || null;
    Object.defineProperty(module, 'gameWaker', {
      configurable: true, enumerable: false,
      get: function () { return waker; },
      set: function (value) {
        waker = value;
        if (typeof value === 'function') noteSleep();
      }
    });
  });
}

// A floor page: a plain WebGL canvas with nothing of the game, placed where the game's canvas lies
// and with the backing size given, that from a click on for `seconds` changes one card-sized
// rectangle at every display frame (requestAnimationFrame), through a scissor:
//   clear: 'move'  the card's old place cleared to the felt and its new one to the card (the floor
//                  of the build before: 800 x 600), or 'one' only the new place cleared (the
//                  cheapest picture a display frame can change);
//   texture        instead of clearing the canvas, the card is cleared on a texture of that size
//                  (as the game draws on its back buffer) and the texture drawn onto the canvas at
//                  its whole size with 1 or 4 samples a pixel (the game's averaging shader), through
//                  the card's scissor or over the whole canvas;
//   attributes     the WebGL context's (the game's, or a variant of them).
// Runs in the page; floor: {type, attributes, backing, card, seconds, clear, texture}.
function runFloor(floor) {
  const canvas = document.getElementById('canvas');
  const gl = canvas.getContext(floor.type, floor.attributes);
  window.floorReady = Boolean(gl);
  window.floorFrames = 0;
  if (!gl) return;
  const [width, height] = floor.backing;
  const card = floor.card;
  const felt = [0.0, 0.4, 0.15, 1.0];
  const white = [0.95, 0.95, 0.9, 1.0];
  function clearTo(color) {
    gl.clearColor(color[0], color[1], color[2], color[3]);
    gl.clear(gl.COLOR_BUFFER_BIT);
  }
  // The texture the card is drawn on, and the program that draws it onto the canvas.
  function textureShower(texture) {
    const [tw, th] = texture.size;
    const image = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, image);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, tw, th, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
                                 [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
      gl.texParameteri(gl.TEXTURE_2D, name, value);
    }
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, image, 0);
    gl.viewport(0, 0, tw, th);
    gl.disable(gl.SCISSOR_TEST);
    clearTo(felt);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    const samples = texture.samples === 4
      ? 'texture2D(t, v + vec2(-q.x, -q.y)) + texture2D(t, v + vec2(q.x, -q.y)) + texture2D(t, v + vec2(-q.x, q.y)) + texture2D(t, v + q)'
      : '4.0 * texture2D(t, v)';
    const program = gl.createProgram();
    for (const [kind, source] of [
      [gl.VERTEX_SHADER, 'attribute vec2 p; varying vec2 v; void main() { v = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }'],
      [gl.FRAGMENT_SHADER, 'precision mediump float; uniform sampler2D t; uniform vec2 q; varying vec2 v; void main() { gl_FragColor = (' +
                           samples + ') * 0.25; }']]) {
      const shader = gl.createShader(kind);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      gl.attachShader(program, shader);
    }
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.uniform2f(gl.getUniformLocation(program, 'q'), 0.25 / width, 0.25 / height);
    const quad = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, quad);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, 'p');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    return function (place) {
      const sx = tw / width, sy = th / height;
      gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
      gl.viewport(0, 0, tw, th);
      gl.scissor(Math.floor(place[0] * sx), Math.floor(place[1] * sy), Math.ceil(card[0] * sx), Math.ceil(card[1] * sy));
      clearTo(white);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.viewport(0, 0, width, height);
      if (texture.whole) gl.disable(gl.SCISSOR_TEST); else gl.scissor(place[0], place[1], card[0], card[1]);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      gl.enable(gl.SCISSOR_TEST);
    };
  }

  clearTo(felt);
  const show = floor.texture ? textureShower(floor.texture) : null;
  gl.enable(gl.SCISSOR_TEST);
  // The path of the build before's floor at 800 x 600 (40 px from the edges), at any backing size.
  const margin = [40 * width / 800, 40 * height / 600];
  let startedAt = null;
  let last = null;
  function frame() {
    const t = Math.min(1, (performance.now() - startedAt) / 1000 / floor.seconds);
    const place = [Math.round(margin[0] + t * (width - 2 * margin[0] - card[0])),
                   Math.round(margin[1] + t * (height - 2 * margin[1] - card[1]))];
    if (show) {
      show(place);
    } else {
      if (last && floor.clear === 'move') {
        gl.scissor(last[0], last[1], card[0], card[1]);
        clearTo(felt);
      }
      gl.scissor(place[0], place[1], card[0], card[1]);
      clearTo(white);
    }
    last = place;
    ++window.floorFrames;
    if (t < 1) requestAnimationFrame(frame); else window.benchAnimationOver(floor.seconds);
  }
  canvas.addEventListener('mousedown', function () {
    if (startedAt !== null) return;
    startedAt = performance.now();
    requestAnimationFrame(frame);
  });
}

// The floor page, its canvas at the game's place (CSS px) with floor.backing pixels; the viewport
// as the game's page sets it, so that a phone's CSS px are the game's.
function floorPage(floor, box) {
  return `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, user-scalable=no, viewport-fit=cover">
<title>floor</title></head>
<body style="margin:0;background:#000;overflow:hidden">
<canvas id="canvas" width="${floor.backing[0]}" height="${floor.backing[1]}"
 style="position:absolute;left:${box.x}px;top:${box.y}px;width:${box.width}px;height:${box.height}px"></canvas>
<script>(${installWatch.toString()})();</script>
<script>(${runFloor.toString()})(${JSON.stringify(floor)});</script>
</body></html>`;
}

// Stretches of animation: consecutive rests, each asked within the one before plus 0.1 s (a
// wait for the player ends a stretch). Real time from the first rest asked to the last, against
// the rests between; the rests' lengths tell which animation it was (0.05 s the title's fades,
// 0.003 s the card flights, 0.03 s the closing fade).
function restRuns(rests) {
  const runs = [];
  let run = null;
  for (const [at, seconds] of rests) {
    if (!run || at - run.lastAt > 1000 * (run.lastRest + 0.1)) {
      run = {firstAt: at, lastAt: at, lastRest: seconds, frames: 0, restsSeconds: 0, lengths: {}};
      runs.push(run);
    } else {
      run.restsSeconds += run.lastRest;
      run.lastAt = at;
      run.lastRest = seconds;
    }
    run.frames++;
    run.lengths[seconds] = (run.lengths[seconds] || 0) + 1;
  }
  return runs.filter((r) => r.frames >= 10).map((r) => ({
    frames: r.frames, lengths: r.lengths, restsSeconds: r.restsSeconds, realSeconds: (r.lastAt - r.firstAt) / 1000,
    ratio: (r.lastAt - r.firstAt) / 1000 / r.restsSeconds
  }));
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The canvas is read only once the animation before a screen has ended: a PNG of the WebGL
// picture takes the main thread for tens of milliseconds or more, which would land in the middle
// of the animation measured.
const restsSoFar = (page) => page.evaluate(() => window.Module.gameRests.length);

// Clicks a point of the picture and waits for the animation that follows to end; then the screen
// it reaches is judged.
async function clickThrough(page, point, condition, what) {
  const since = await restsSoFar(page);
  await web.click(page, point);
  await web.waitForAnimationOver(page, since);
  return web.waitForScreen(page, condition, what);
}

async function timersWhileWaiting(page) {
  await page.mouse.move(1, 1);
  await page.waitForTimeout(500);
  const before = await page.evaluate(() => Object.assign({}, window.benchCounts));
  await page.waitForTimeout(waitSeconds * 1000);
  const after = await page.evaluate(() => Object.assign({}, window.benchCounts));
  const perSecond = {};
  for (const key of Object.keys(after)) perSecond[key] = (after[key] - before[key]) / waitSeconds;
  return perSecond;
}


// Where a first visit's time went, in seconds after navigation: the page, the game's script, its
// .wasm and .data fetched (each as its download ended), the .wasm compiled and instantiated, the
// game's main begun, the WebGL and audio contexts made (when each call began, and how long it held
// the page), the first display frame asked for, the title's first picture as the game reports it
// and the display frame after it.
async function firstVisitSteps(page) {
  const raw = await page.evaluate(function () {
    const resources = performance.getEntriesByType('resource').map((e) => ({name: e.name, startTime: e.startTime, responseEnd: e.responseEnd}));
    const navigation = performance.getEntriesByType('navigation')[0];
    return {startup: window.benchStartup, resources, pageFetched: navigation ? navigation.responseEnd : null,
            firstPictureAt: window.gameFirstPictureAt};
  });
  const fetched = function (suffix) {
    const entry = raw.resources.find((r) => new URL(r.name).pathname.endsWith(suffix));
    return entry ? entry.responseEnd / 1000 : null;
  };
  const instantiated = raw.startup.wasm.filter((w) => /instantiate/.test(w.call) && !w.failed && w.doneAt !== null);
  const context = raw.startup.contexts.find((c) => c.made) || null;
  const audio = raw.startup.audio[0] || null;
  return {
    pageFetched: raw.pageFetched === null ? null : raw.pageFetched / 1000,
    scriptFetched: fetched('magiczne-pary.js'),
    wasmFetched: fetched('.wasm'),
    wasmAsked: raw.startup.wasm.length ? raw.startup.wasm[0].at / 1000 : null,
    wasmReady: instantiated.length ? instantiated[0].doneAt / 1000 : null,
    wasmCalls: raw.startup.wasm.map((w) => w.call + (w.failed ? ' (failed)' : '')),
    dataFetched: fetched('.data'),
    mainAt: raw.startup.mainAt === null ? null : raw.startup.mainAt / 1000,
    firstFrameAskedAt: raw.startup.firstFrameAskedAt === null ? null : raw.startup.firstFrameAskedAt / 1000,
    firstPictureFrameAt: raw.startup.firstPictureFrameAt === null ? null : raw.startup.firstPictureFrameAt / 1000,
    webglAt: context ? context.at / 1000 : null,
    webglSeconds: context ? context.seconds : null,
    webglCalls: raw.startup.contexts.length,
    webglType: context ? context.type : null,
    webglAttributes: context ? context.attributes : null,
    audioAt: audio ? audio.at / 1000 : null,
    audioSeconds: audio ? audio.seconds : null,
    firstPicture: raw.firstPictureAt / 1000
  };
}

function describeSteps(steps) {
  const at = (value) => (value === null ? '-' : value.toFixed(2));
  return 'page ' + at(steps.pageFetched) + ', script ' + at(steps.scriptFetched) + ', .wasm fetched ' + at(steps.wasmFetched) +
    ' (compiling asked ' + at(steps.wasmAsked) + ', ready ' + at(steps.wasmReady) + '), .data fetched ' + at(steps.dataFetched) +
    ', main ' + at(steps.mainAt) + ', WebGL context at ' + at(steps.webglAt) + ' for ' + at(steps.webglSeconds) + ', audio context at ' + at(steps.audioAt) +
    ' for ' + (steps.audioSeconds === null ? '-' : steps.audioSeconds.toFixed(3)) + ', display frame first asked ' + at(steps.firstFrameAskedAt) + ', first picture ' + at(steps.firstPicture) + ' (the display frame after it ' + at(steps.firstPictureFrameAt) + ') s';
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));

// Clicks `point` of the picture (the pointer rests there first, the GPU process idle) and judges
// the animation it starts from outside: the GPU process's CPU and the whole browser's over the
// window after the click, and when the one-pixel read the page asks once the animation is over
// returned. With rate > 1 the page's CPU is slowed that many times (DevTools' throttling) from
// before the click to the window's end.
async function judgeAnimation(page, point, rate, browserProcesses) {
  const at = await web.pagePoint(page, point[0], point[1]);
  await page.mouse.move(at.x, at.y);
  await sleep(settleSeconds * 1000);
  const devtools = await page.context().newCDPSession(page);
  if (rate > 1) await devtools.send('Emulation.setCPUThrottlingRate', {rate});
  await page.evaluate((least) => window.benchArm(least), minimumRests);

  const load = os.loadavg()[0];
  const machineBefore = gpu.machineTicks();
  const before = gpu.sample(browserProcesses);
  const watcher = gpu.watchGpu(browserProcesses);
  const clickedAt = Date.now();
  await page.mouse.down();
  await page.mouse.up();
  // Resolves in the page when the read returns; nothing polls the page meanwhile.
  let readReturnedAt = null;
  const read = page.evaluate(() => window.benchWatch.done).then(function () { readReturnedAt = Date.now(); });
  await sleep(clickedAt + windowSeconds * 1000 - Date.now());
  const atWindowEnd = gpu.sample(browserProcesses);
  await Promise.race([read, sleep(web.hangTimeout)]);
  if (readReturnedAt === null) throw new Error('the animation after the click never ended (no read of the canvas)');
  await sleep(readReturnedAt + afterCatchUpSeconds * 1000 - Date.now());
  const after = readReturnedAt + afterCatchUpSeconds * 1000 > atWindowEnd.at ? gpu.sample(browserProcesses) : atWindowEnd;
  const busy = watcher.stop();
  const machineAfter = gpu.machineTicks();
  if (rate > 1) await devtools.send('Emulation.setCPUThrottlingRate', {rate: 1});
  await devtools.detach();

  const watch = await page.evaluate(function () {
    const w = window.benchWatch;
    return {pressAt: w.pressAt, releaseAt: w.releaseAt, rests: w.rests, sleptAt: w.sleptAt, overAt: w.overAt, frameAt: w.frameAt,
            readAt: w.readAt, readReturnedAt: w.readReturnedAt, pixel: w.pixel, restsAfterRead: w.restsAfterRead,
            gameSeconds: w.gameSeconds, floorFrames: window.floorFrames};
  });
  const used = gpu.spent(before, atWindowEnd);
  const usedUntilCaughtUp = gpu.spent(before, after);
  const busyUntil = busy.filter(([, cores]) => cores > 0.1).reduce((latest, [t]) => Math.max(latest, t), 0);
  const lastRest = watch.rests.length ? watch.rests[watch.rests.length - 1] : null;
  return {
    rate,
    load,
    machineBusyCores: gpu.machineBusy(machineBefore, machineAfter) * os.cpus().length,
    windowSeconds: (atWindowEnd.at - before.at) / 1000,
    gpuSeconds: used.gpuSeconds,
    gpuThreadSeconds: used.gpuThreadSeconds,
    browserSeconds: used.browserSeconds,
    // a window that ends a second after the picture caught up, where that is later
    longWindowSeconds: (after.at - before.at) / 1000,
    gpuSecondsUntilCaughtUp: usedUntilCaughtUp.gpuSeconds,
    gpuBusyUntilSeconds: busyUntil,  // the end of the last quarter second the GPU process used over 0.1 core
    gameSeconds: watch.gameSeconds,
    rests: watch.rests.length,
    floorFrames: watch.floorFrames,
    // the game's own loop: the end of its last rest against the click, on the page's clock
    gameLoopSeconds: lastRest ? (lastRest[0] - watch.pressAt) / 1000 + lastRest[1] : null,
    animationOverSeconds: (watch.overAt - watch.pressAt) / 1000,  // the game asleep (the floor's last frame drawn)
    displayFrameSeconds: (watch.frameAt - watch.pressAt) / 1000,  // the display frame after it
    readAskedSeconds: (watch.readAt - watch.pressAt) / 1000,
    readReturnedSeconds: (watch.readReturnedAt - watch.pressAt) / 1000,
    readSeconds: (watch.readReturnedAt - watch.readAt) / 1000,
    catchUp: (watch.readReturnedAt - watch.pressAt) / 1000 / watch.gameSeconds,
    restsAfterRead: watch.restsAfterRead,
    pixel: watch.pixel
  };
}

// The screens the side-by-side part is measured on: the first session's desktop window, the
// picture at its own size (art scale 1), and a phone held sideways as Chromium emulates one
// (915 x 412 CSS px, 2.625 device pixels each, a mobile viewport with touch), the picture at
// 1,442 x 1,081 device pixels (art scale 2).
const emulations = {
  desktop: {viewport: web.desktopViewport, deviceScaleFactor: 1},
  phone: {viewport: {width: 915, height: 412}, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true}
};

function newContext(browser, emulation) {
  return browser.newContext(Object.assign({serviceWorkers: 'block'}, emulations[emulation]));
}

// Variants of the cheapest floor at the game's backing size (--floor-variants), to tell what of
// the GPU process's time each part of showing a picture costs: the context's attributes other
// than the game's, and the card drawn on a texture of the game's back buffer's size and shown
// from it, through the card's scissor or over the whole canvas.
const floorVariants = {
  'not preserved': {attributes: {preserveDrawingBuffer: false}},
  'antialias': {attributes: {antialias: true}},
  'alpha': {attributes: {alpha: true}},
  'desynchronized': {attributes: {desynchronized: true}},
  'low power': {attributes: {powerPreference: 'low-power'}},
  'texture card': {texture: {samples: 4, whole: false}},
  'texture whole': {texture: {samples: 4, whole: true}},
  'texture whole not preserved': {texture: {samples: 4, whole: true}, attributes: {preserveDrawingBuffer: false}}
};

// Where a page has placed its canvas (CSS px) and the canvas's own size.
const canvasPlacement = (page) => page.evaluate(function () {
  const canvas = document.getElementById('canvas');
  const box = canvas.getBoundingClientRect();
  return {backing: [canvas.width, canvas.height], box: {x: box.x, y: box.y, width: box.width, height: box.height}};
});

// Each site's canvas at an emulation, from a first visit of its own.
async function placements(browser, sites, emulation) {
  const found = {};
  for (const [name, server] of sites) {
    const context = await newContext(browser, emulation);
    try {
      const game = await web.openGame(browser, server.url, {context});
      found[name] = await canvasPlacement(game.page);
    } finally {
      await context.close();
    }
  }
  return found;
}

// The floors of an emulation: the build before's (800 x 600, the card moved), the cheapest at
// every backing size a site's canvas has, and the variants asked for, at this build's.
function floorsFor(placement, webgl, variants) {
  const after = placement.after;
  const floor = (name, backing, extra = {}) => Object.assign({
    name, type: webgl.type, attributes: webgl.attributes, backing, seconds: floorSeconds, clear: 'one',
    card: [Math.round(cardSize[0] * backing[0] / 800), Math.round(cardSize[1] * backing[1] / 600)]
  }, extra);
  const floors = [floor('floor', [800, 600], {clear: 'move'})];
  const backings = [...new Set(Object.values(placement).map((p) => p.backing.join(' x ')))];
  for (const backing of backings) floors.push(floor('cheapest ' + backing, backing.split(' x ').map(Number)));
  const backBuffer = [800, 600].map((size) => size * Math.ceil(Math.max(after.backing[0] / 800, after.backing[1] / 600)));
  for (const name of variants) {
    const variant = floorVariants[name];
    floors.push(floor(name, after.backing, {
      attributes: Object.assign({}, webgl.attributes, variant.attributes || {}),
      texture: variant.texture ? Object.assign({size: backBuffer}, variant.texture) : null
    }));
  }
  return {floors, box: after.box};
}

// The screen a page shows, judged where the canvas holds the picture at a whole art scale (the
// judge's pictures). On a phone at 2.625 (1,442 x 1,081) nothing is judged: the game is known to be
// where it should by its rests (the deal's before the wait, the flights' 4.79 s after Dalej).
async function expectScreen(page, condition, what) {
  const judgeable = await page.evaluate(function () {
    const canvas = document.getElementById('canvas');
    return canvas.width % 800 === 0 && canvas.width / 800 === canvas.height / 600;
  });
  if (judgeable) await web.waitForScreen(page, condition, what);
  return judgeable;
}

// Clicks a point of the picture, and waits until the animation it starts is over and the game
// sleeps, waiting for the player.
async function clickUntilAsleep(page, point) {
  const since = await restsSoFar(page);
  await web.click(page, point);
  await web.waitForAnimationOver(page, since);
  await page.waitForFunction(() => typeof window.Module.gameWaker === 'function', null, {timeout: web.hangTimeout});
}

// Dalej on the dealing wait: the middle of its hit rectangle (the game's table, as the judge reads
// it; the same in every build measured).
function dealOkPoint() {
  const [left, right, top, bottom] = web.controlAreas()[1].hit;
  return [Math.floor((left + right) / 2), Math.floor((top + bottom) / 2)];
}
const flightsSeconds = 4.79;  // the rests of the flights after Dalej

// One of the side-by-side measurements of a site: a first visit in the browser running (what it
// transferred, the title's first picture), the title, a deal, and the animation after "Dalej"
// judged; then the grid it reaches is checked where the judge can.
async function measureSite(browser, server, emulation, rate, browserProcesses) {
  const context = await newContext(browser, emulation);
  await context.addInitScript(installWatch);
  await context.addInitScript(instrumentPage);
  const sent = {bytes: server.sent.bytes, files: server.sent.files.length};
  try {
    const game = await web.openGame(browser, server.url, {context});
    const steps = await firstVisitSteps(game.page);
    await web.waitForAnimationOver(game.page);  // the title's fade-in
    await clickUntilAsleep(game.page, [400, 300]);
    const judgedScreens = await expectScreen(game.page, (v) => v.dealingWait, 'the dealing wait');
    const judged = await judgeAnimation(game.page, dealOkPoint(), rate, browserProcesses);
    if (Math.abs(judged.gameSeconds - flightsSeconds) > 0.1) {
      throw new Error('the animation after Dalej asked ' + judged.gameSeconds + ' s of rests, not the flights\' ' + flightsSeconds);
    }
    // The table's menu, with the pointer off the button under Dalej, which it lights. (The grid's
    // faces are not judged: the build before may paint its court cards otherwise than this one's
    // sheet, which the judge knows.)
    await game.page.mouse.move(1, 1);
    await expectScreen(game.page, (v) => v.menuButtons[1] && v.menuButtons[3], 'the table after Dalej');
    judged.judgedScreens = judgedScreens;
    judged.placement = await canvasPlacement(game.page);
    judged.firstVisit = steps;
    judged.visit = {bytes: server.sent.bytes - sent.bytes, files: server.sent.files.slice(sent.files)};
    judged.consoleErrors = game.errors.slice();
    return judged;
  } finally {
    await context.close();
  }
}

async function measureFloor(browser, emulation, floor, box, rate, browserProcesses) {
  const context = await newContext(browser, emulation);
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.setContent(floorPage(floor, box));
    if (!await page.evaluate(() => window.floorReady)) throw new Error('the floor page ' + floor.name + ' made no WebGL context');
    const judged = await judgeAnimation(page, [400, 300], rate, browserProcesses);
    judged.attributes = await page.evaluate(function () {
      const canvas = document.getElementById('canvas');
      return canvas.getContext('webgl').getContextAttributes();
    });
    judged.consoleErrors = errors;
    return judged;
  } finally {
    await context.close();
  }
}

// The floors, the other builds and this one in turn, at every emulation and CPU rate, every
// repetition; each site's GPU seconds set against the floors measured just before it: the build
// before's floor, and the cheapest floor with a canvas of the site's own backing size.
async function sideBySide(browser, sites, options, webgl) {
  const browserProcesses = gpu.findBrowser();
  const setUp = {};
  for (const emulation of options.emulations) {
    const placement = await placements(browser, sites, emulation);
    setUp[emulation] = Object.assign({placement}, floorsFor(placement, webgl, options.floorVariants));
  }
  const runs = [];
  for (let repetition = 1; repetition <= options.repetitions; ++repetition) {
    for (const rate of options.rates) {
      for (const emulation of options.emulations) {
        const {placement, floors, box} = setUp[emulation];
        const run = {repetition, rate, emulation, floors: {}, sites: {}};
        for (const floor of floors) run.floors[floor.name] = await measureFloor(browser, emulation, floor, box, rate, browserProcesses);
        for (const [name, server] of sites) {
          const judged = await measureSite(browser, server, emulation, rate, browserProcesses);
          const cheapest = run.floors['cheapest ' + placement[name].backing.join(' x ')];
          judged.gpuAgainstFloor = judged.gpuSeconds / run.floors.floor.gpuSeconds;
          judged.gpuAgainstCheapest = judged.gpuSeconds / cheapest.gpuSeconds;
          judged.gpuUntilCaughtUpAgainstCheapest = judged.gpuSecondsUntilCaughtUp / cheapest.gpuSecondsUntilCaughtUp;
          run.sites[name] = judged;
        }
        runs.push(run);
        console.log(describeRun(run));
      }
    }
  }
  return {runs, setUp};
}

const seconds = (value, digits = 2) => (value === null || value === undefined || Number.isNaN(value) ? '-' : value.toFixed(digits));
const megabytes = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';

// The GPU process's threads that used a twentieth of a second or more, busiest first.
function describeThreads(threads) {
  return Object.entries(threads || {}).filter(([, s]) => s >= 0.05).sort((a, b) => b[1] - a[1])
    .map(([name, s]) => name + ' ' + seconds(s)).join(', ');
}

function describeJudged(name, judged) {
  let line = '    ' + name.padEnd(22) + ' GPU ' + seconds(judged.gpuSeconds) + ' s' +
    (judged.gpuAgainstCheapest !== undefined ? ' = ' + seconds(judged.gpuAgainstCheapest) + ' x the cheapest floor of its size, ' +
                                               seconds(judged.gpuAgainstFloor) + ' x the floor' : '') +
    ', browser ' + seconds(judged.browserSeconds) + ' s, GPU busy until ' + seconds(judged.gpuBusyUntilSeconds) + ' s' +
    '; caught up ' + seconds(judged.readReturnedSeconds) + ' s after the click / ' + seconds(judged.gameSeconds) + ' s = ' +
    seconds(judged.catchUp, 3) + ' (over at ' + seconds(judged.animationOverSeconds) + ' s, next display frame ' +
    seconds(judged.displayFrameSeconds) + ' s, read asked ' + seconds(judged.readAskedSeconds) + ' s, took ' + seconds(judged.readSeconds, 3) + ' s)';
  if (judged.floorFrames) line += ', ' + judged.floorFrames + ' frames';
  line += '; GPU threads ' + describeThreads(judged.gpuThreadSeconds);
  if (judged.gameLoopSeconds !== null && judged.floorFrames === undefined) line += ', game loop ' + seconds(judged.gameLoopSeconds) + ' s';
  if (judged.restsAfterRead) line += '; ' + judged.restsAfterRead + ' RESTS AFTER THE READ';
  if (judged.consoleErrors && judged.consoleErrors.length) line += '; console errors: ' + judged.consoleErrors.join(' | ');
  if (judged.longWindowSeconds > judged.windowSeconds + 0.5) {
    line += '; GPU until it caught up: ' + seconds(judged.gpuSecondsUntilCaughtUp) + ' s over ' + seconds(judged.longWindowSeconds) + ' s' +
      (judged.gpuUntilCaughtUpAgainstCheapest !== undefined ? ' = ' + seconds(judged.gpuUntilCaughtUpAgainstCheapest) + ' x the cheapest floor' : '');
  }
  return line;
}

// The art sheets a visit fetched besides the data package (which holds the sheet at 1).
const sheetsFetched = (visit) => visit.files.filter((f) => /^grafika.*\.png$/.test(f));

function describeRun(run) {
  const judged = [...Object.values(run.floors), ...Object.values(run.sites)];
  const lines = ['  repetition ' + run.repetition + ', CPU x' + run.rate + ', ' + run.emulation + ' (load ' +
                 judged.map((j) => j.load.toFixed(2)).join(', ') + '; machine busy over the windows ' +
                 judged.map((j) => j.machineBusyCores.toFixed(2)).join(', ') + ' of ' + os.cpus().length + ' cores):'];
  for (const [name, floor] of Object.entries(run.floors)) lines.push(describeJudged(name, floor));
  for (const [name, site] of Object.entries(run.sites)) {
    lines.push(describeJudged(name, site));
    lines.push('            canvas ' + site.placement.backing.join(' x ') + (site.judgedScreens ? '' : ' (screens not judged)') +
               '; first visit ' + megabytes(site.visit.bytes) + ' (sheets fetched: ' + (sheetsFetched(site.visit).join(', ') || 'none') +
               '): ' + describeSteps(site.firstVisit));
  }
  return lines.join('\n');
}

// Medians per emulation, CPU rate, floor and site over the repetitions.
function summarize(runs, names) {
  const summary = {};
  for (const emulation of [...new Set(runs.map((r) => r.emulation))]) {
    for (const rate of [...new Set(runs.map((r) => r.rate))]) {
      const these = runs.filter((r) => r.rate === rate && r.emulation === emulation);
      const entry = summary[emulation + ' x' + rate] = {floors: {}, sites: {}};
      for (const name of Object.keys(these[0].floors)) {
        const floors = these.map((r) => r.floors[name]);
        entry.floors[name] = {gpuSeconds: median(floors.map((j) => j.gpuSeconds)), gpuSecondsAll: floors.map((j) => j.gpuSeconds),
                              catchUp: median(floors.map((j) => j.catchUp)), frames: median(floors.map((j) => j.floorFrames))};
      }
      for (const name of names) {
        const judged = these.map((r) => r.sites[name]);
        const of = (key) => judged.map((j) => j[key]);
        entry.sites[name] = {
          canvas: judged[0].placement.backing,
          gpuSeconds: median(of('gpuSeconds')), gpuSecondsAll: of('gpuSeconds'),
          gpuAgainstCheapest: median(of('gpuAgainstCheapest')), gpuAgainstCheapestAll: of('gpuAgainstCheapest'),
          gpuAgainstFloor: median(of('gpuAgainstFloor')), gpuAgainstFloorAll: of('gpuAgainstFloor'),
          gpuUntilCaughtUpAgainstCheapest: median(of('gpuUntilCaughtUpAgainstCheapest')),
          catchUp: median(of('catchUp')), catchUpAll: of('catchUp'), worstCatchUp: Math.max(...of('catchUp')),
          firstPicture: median(judged.map((j) => j.firstVisit.firstPicture)), firstPictureAll: judged.map((j) => j.firstVisit.firstPicture),
          visitBytes: median(judged.map((j) => j.visit.bytes)), visitBytesAll: judged.map((j) => j.visit.bytes),
          sheetsFetched: [...new Set(judged.flatMap((j) => sheetsFetched(j.visit)))],
          load: judged.map((j) => j.load), machineBusyCores: judged.map((j) => j.machineBusyCores)
        };
      }
    }
  }
  return summary;
}

function describeSummary(summary, names) {
  const lines = ['side by side, medians (goals: GPU <= 1.25 x the cheapest floor of the same backing size; caught up <= 1.05 x the rests; ' +
                 'the title <= 2 s; a first visit <= 1.41 MB at 1 x, <= 2.5 MB on the phone):'];
  for (const [key, entry] of Object.entries(summary)) {
    lines.push('  ' + key + ': floors ' + Object.entries(entry.floors).map(([name, floor]) => name + ' ' + seconds(floor.gpuSeconds) +
               ' s (' + floor.gpuSecondsAll.map((s) => seconds(s)).join(', ') + ')').join('; '));
    for (const name of names) {
      const site = entry.sites[name];
      const all = (values, digits = 2) => '(' + values.map((v) => seconds(v, digits)).join(', ') + ')';
      lines.push('    ' + name.padEnd(22) + ' canvas ' + site.canvas.join(' x ') + ': GPU ' + seconds(site.gpuSeconds) + ' s = ' +
                 seconds(site.gpuAgainstCheapest) + ' x the cheapest floor ' + all(site.gpuAgainstCheapestAll) + ', ' +
                 seconds(site.gpuAgainstFloor) + ' x the floor ' + all(site.gpuAgainstFloorAll) + '; caught up ' +
                 seconds(site.catchUp, 3) + ' ' + all(site.catchUpAll, 3) + '; title ' + seconds(site.firstPicture) + ' s ' +
                 all(site.firstPictureAll) + '; first visit ' + megabytes(site.visitBytes) + ', sheets ' +
                 (site.sheetsFetched.join(', ') || 'none'));
    }
  }
  return lines.join('\n');
}

const usage = 'usage: node bench/web.js [results.json] [--against <site folder>] [--variant name=<site folder>]... ' +
              '[--repetitions N] [--cpu-rates 1,4] [--emulations phone,desktop] [--floor-variants a,b] [--side-by-side-only]';

function parseArguments(argv) {
  const options = {output: null, against: null, variants: [], repetitions: 3, rates: [1, 4], emulations: ['phone', 'desktop'],
                   floorVariants: [], sideBySideOnly: false};
  for (let i = 0; i < argv.length; ++i) {
    const argument = argv[i];
    if (argument === '--against') {
      options.against = path.resolve(argv[++i]);
    } else if (argument === '--variant') {
      const [name, folder] = argv[++i].split('=');
      options.variants.push([name, path.resolve(folder)]);
    } else if (argument === '--repetitions') {
      options.repetitions = Number(argv[++i]);
    } else if (argument === '--cpu-rates') {
      options.rates = argv[++i].split(',').map(Number);
    } else if (argument === '--emulations') {
      options.emulations = argv[++i].split(',');
    } else if (argument === '--floor-variants') {
      options.floorVariants = argv[++i].split(',');
    } else if (argument === '--side-by-side-only') {
      options.sideBySideOnly = true;
    } else if (argument.startsWith('--')) {
      throw new Error('unknown option ' + argument + '; ' + usage);
    } else {
      options.output = argument;
    }
  }
  for (const folder of [options.against, ...options.variants.map(([, f]) => f)].filter(Boolean)) {
    if (!fs.existsSync(path.join(folder, 'index.html'))) throw new Error('no site in ' + folder + ' (index.html missing)');
  }
  if (!(options.repetitions >= 0) || options.rates.some((r) => !(r >= 1))) throw new Error('bad --repetitions or --cpu-rates');
  const unknown = [...options.emulations.filter((e) => !emulations[e]), ...options.floorVariants.filter((v) => !floorVariants[v])];
  if (unknown.length) throw new Error('unknown emulation or floor variant: ' + unknown.join(', ') + '; floor variants: ' +
                                      Object.keys(floorVariants).join(', '));
  return options;
}

// The first session, on the desktop: a first visit in the browser just started (the transfer,
// where its time goes), a session (the title, a deal, Dalej, a new deal, Escape) with its timers,
// long tasks and animations, and five more first visits in the browser running.
async function firstSession(browser, site, results) {
  // A first visit: no service worker yet, nothing cached.
  const context = await browser.newContext({viewport, serviceWorkers: 'block'});
  await context.addInitScript(installWatch);
  await context.addInitScript(instrumentPage);
  const game = await web.openGame(browser, site.url, {context});
  results.transfer = {gzipBytes: site.sent.gzipBytes,
                      files: Object.fromEntries(fs.readdirSync(web.siteFolder).filter((f) => !f.includes('licen'))
                        .map((f) => [f, fs.statSync(path.join(web.siteFolder, f)).size]))};
  results.firstPictureSeconds = await game.page.evaluate(() => window.gameFirstPictureAt / 1000);
  results.firstVisitSteps = await firstVisitSteps(game.page);

  // The title, a click, the deal; the dealing wait watched; Dalej, the grid; the table watched;
  // a new deal (sweep, return, deal); then Escape and the closing fade.
  await web.waitForAnimationOver(game.page);  // the title's fade-in
  const dealt = await clickThrough(game.page, [400, 300], (v) => v.dealingWait, 'the dealing wait');
  results.timersPerSecond = {dealingWait: await timersWhileWaiting(game.page)};
  const table = await clickThrough(game.page, dealt.controls.dealOk, (v) => v.tableIdle, 'the grid');
  results.timersPerSecond.table = await timersWhileWaiting(game.page);
  await clickThrough(game.page, table.controls.newDeal, (v) => v.dealingWait, 'the dealing wait again');
  await game.page.keyboard.press('Escape');
  await game.page.locator('#game-over').waitFor({state: 'visible', timeout: web.hangTimeout});

  const firstPictureAt = results.firstPictureSeconds * 1000;
  const longTasks = await game.page.evaluate(() => window.benchLongTasks);
  const reads = await game.page.evaluate(() => window.benchReads);
  const isRead = ([start, duration]) => reads.some(([from, to]) => from < start + duration && to > start);
  results.benchmarkReads = {count: reads.length, longestSeconds: Math.max(0, ...reads.map(([f, t]) => t - f)) / 1000,
                            seconds: reads.map(([f, t]) => (t - f) / 1000)};
  results.longTasksSeconds = longTasks.map(([start, duration]) => [(start - firstPictureAt) / 1000, duration / 1000]);
  const after = longTasks.filter(([start]) => start >= firstPictureAt).filter((task) => !isRead(task))
    .map(([, duration]) => duration);
  results.longestTaskAfterFirstPictureSeconds = (after.length ? Math.max(...after) : 0) / 1000;
  results.longestTaskBeforeFirstPictureSeconds =
    Math.max(0, ...longTasks.filter(([start]) => start < firstPictureAt).map(([, d]) => d)) / 1000;
  results.animations = restRuns(await game.page.evaluate(() => window.Module.gameRests));
  results.consoleErrors = game.errors;
  await context.close();

  // More first visits in the same browser, now running (as a visitor's usually is), each in a
  // context of its own: nothing of the site cached, the browser's own start-up behind it.
  results.firstPictureSecondsBrowserRunning = [];
  results.firstVisitStepsBrowserRunning = [];
  for (let visit = 0; visit < repeatedVisits; ++visit) {
    const again = await browser.newContext({viewport, serviceWorkers: 'block'});
    await again.addInitScript(installWatch);
    await again.addInitScript(instrumentPage);
    const visitor = await web.openGame(browser, site.url, {context: again});
    results.firstPictureSecondsBrowserRunning.push(await visitor.page.evaluate(() => window.gameFirstPictureAt / 1000));
    results.firstVisitStepsBrowserRunning.push(await firstVisitSteps(visitor.page));
    await again.close();
  }
  printFirstSession(results);
}

// The WebGL context's type and attributes as this build's game has it, for the floors (its
// drawing buffer preserved, as the page asks).
async function gameContext(browser, site) {
  const context = await browser.newContext({viewport, serviceWorkers: 'block'});
  await context.addInitScript(instrumentPage);
  try {
    const game = await web.openGame(browser, site.url, {context});
    const steps = await firstVisitSteps(game.page);
    return {type: steps.webglType || 'webgl',
            attributes: Object.assign({}, steps.webglAttributes || {}, {preserveDrawingBuffer: true})};
  } finally {
    await context.close();
  }
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const site = await web.serve(web.siteFolder, web.sitePath);
  const others = [];
  if (options.against) others.push(['before', await web.serve(options.against, web.sitePath), options.against]);
  for (const [name, folder] of options.variants) others.push([name, await web.serve(folder, web.sitePath), folder]);
  const browser = await web.launch();
  const results = {machine: {load: os.loadavg().map((l) => l.toFixed(2)).join(' '), cpus: os.cpus().length}};
  try {
    if (!options.sideBySideOnly) await firstSession(browser, site, results);

    // Side by side: the floors, the other builds (if given) and this one, in turn.
    const webgl = await gameContext(browser, site);
    const sites = [...others.map(([name, server]) => [name, server]), ['after', site]];
    const names = sites.map(([name]) => name);
    console.log('\nside by side: ' + options.repetitions + ' repetitions; the floors (' + webgl.type + ' ' +
                JSON.stringify(webgl.attributes) + ', a card-sized rectangle changed every display frame for ' + floorSeconds +
                ' s), ' + others.map(([name, , folder]) => name + ' = ' + folder).concat(['after = ' + web.siteFolder]).join(', ') +
                '; CPU rates ' + options.rates.join(', ') + '; ' + options.emulations.join(', ') + '; GPU process CPU over ' +
                windowSeconds + ' s after the click on Dalej');
    const {runs, setUp} = await sideBySide(browser, sites, options, webgl);
    results.sideBySide = {sites: Object.fromEntries([...others.map(([name, , folder]) => [name, folder]), ['after', web.siteFolder]]),
                          repetitions: options.repetitions, rates: options.rates, emulations: options.emulations,
                          floorSeconds, webgl, setUp, windowSeconds, runs,
                          summary: runs.length ? summarize(runs, names) : null, loadAtEnd: os.loadavg().map((l) => l.toFixed(2)).join(' ')};
    if (runs.length) console.log('\n' + describeSummary(results.sideBySide.summary, names) + '\nload average at the end: ' +
                                 results.sideBySide.loadAtEnd);
  } finally {
    await browser.close();
    await site.stop();
    for (const [, server] of others) await server.stop();
  }
  if (options.output) fs.writeFileSync(options.output, JSON.stringify(results, null, 2) + '\n');
}

module.exports = {emulations, newContext, installWatch, instrumentPage, floorPage, floorsFor, placements, gameContext,
                  clickUntilAsleep, dealOkPoint, judgeAnimation};

if (require.main === module) {
  main().catch(function (error) {
    console.error(error);
    process.exit(1);
  });
}

// The first session's figures, as they were printed before the side-by-side part.
function printFirstSession(results) {
  const lines = [
    'load average at start: ' + results.machine.load,
    'transfer of a first visit, gzip: ' + (results.transfer.gzipBytes / 1e6).toFixed(2) + ' MB (goal 1.5 MB)',
    'first picture after navigation: ' + results.firstPictureSeconds.toFixed(2) + ' s (goal 2.0 s) in a browser just started; ' +
      'in the browser running: ' + results.firstPictureSecondsBrowserRunning.map((t) => t.toFixed(2)).join(', ') +
      ' s (median ' + median(results.firstPictureSecondsBrowserRunning).toFixed(2) + ' s)',
    'longest main-thread task after it: ' + results.longestTaskAfterFirstPictureSeconds.toFixed(3) + ' s (goal 0.200 s); before it: ' +
      results.longestTaskBeforeFirstPictureSeconds.toFixed(3) + ' s; the benchmark\'s own ' + results.benchmarkReads.count +
      ' reads of the canvas left out (longest ' + results.benchmarkReads.longestSeconds.toFixed(3) + ' s)',
    'timers per second on the dealing wait: ' + JSON.stringify(results.timersPerSecond.dealingWait),
    'timers per second on the table: ' + JSON.stringify(results.timersPerSecond.table),
    'animations (the rests asked, as length x count; real / rests, goal 1.05):'
  ];
  const total = results.animations.reduce((sum, r) => [sum[0] + r.realSeconds, sum[1] + r.restsSeconds], [0, 0]);
  const ratios = results.animations.map((r) => r.ratio);
  lines.push('  all ' + results.animations.length + ' stretches: ' + total[0].toFixed(2) + ' s / ' + total[1].toFixed(2) +
             ' s = ' + (total[0] / total[1]).toFixed(3) + ' (stretches ' + Math.min(...ratios).toFixed(3) + ' to ' +
             Math.max(...ratios).toFixed(3) + ')');
  for (const run of results.animations) {
    const lengths = Object.entries(run.lengths).map(([length, count]) => length + ' x ' + count).join(', ');
    lines.push('  ' + lengths + ': ' + run.realSeconds.toFixed(2) + ' s / ' + run.restsSeconds.toFixed(2) + ' s = ' +
               run.ratio.toFixed(3));
  }
  lines.splice(3, 0, 'where the first visit\'s time went (s after navigation): ' + describeSteps(results.firstVisitSteps));
  console.log(lines.join('\n'));
}
