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

// The floor: a plain 800 x 600 WebGL canvas (the game's context type and attributes, its drawing
// buffer preserved as the game's is) that, from a click on for `seconds`, moves one card-sized
// rectangle at every display frame: the old place cleared to the felt, the new one to the card,
// each with scissor and clear.
function floorPage(type, attributes, seconds) {
  return `<!doctype html><html><head><meta charset="utf-8"><title>floor</title></head>
<body style="margin:0;background:#000">
<canvas id="canvas" width="800" height="600" style="display:block;width:800px;height:600px"></canvas>
<script>(${installWatch.toString()})();</script>
<script>
'use strict';
const canvas = document.getElementById('canvas');
const gl = canvas.getContext(${JSON.stringify(type)}, ${JSON.stringify(attributes)});
const card = ${JSON.stringify(cardSize)};
const seconds = ${seconds};
gl.clearColor(0.0, 0.4, 0.15, 1.0);
gl.clear(gl.COLOR_BUFFER_BIT);
gl.enable(gl.SCISSOR_TEST);
let startedAt = null;
let last = null;
window.floorFrames = 0;
function frame() {
  const t = Math.min(1, (performance.now() - startedAt) / 1000 / seconds);
  const place = [Math.round(40 + t * (800 - 80 - card[0])), Math.round(40 + t * (600 - 80 - card[1]))];
  if (last) {
    gl.scissor(last[0], last[1], card[0], card[1]);
    gl.clearColor(0.0, 0.4, 0.15, 1.0);
    gl.clear(gl.COLOR_BUFFER_BIT);
  }
  gl.scissor(place[0], place[1], card[0], card[1]);
  gl.clearColor(0.95, 0.95, 0.9, 1.0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  last = place;
  ++window.floorFrames;
  if (t < 1) requestAnimationFrame(frame); else window.benchAnimationOver(seconds);
}
canvas.addEventListener('mousedown', function () {
  if (startedAt !== null) return;
  startedAt = performance.now();
  requestAnimationFrame(frame);
});
window.floorReady = Boolean(gl);
</script></body></html>`;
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

// One of the side-by-side measurements of a site: a first visit in the browser running, the
// title, a deal, and the animation after "Dalej" judged; then the grid it reaches is checked.
async function measureSite(browser, site, rate, browserProcesses) {
  const context = await browser.newContext({viewport, serviceWorkers: 'block'});
  await context.addInitScript(installWatch);
  await context.addInitScript(instrumentPage);
  try {
    const game = await web.openGame(browser, site.url, {context});
    const steps = await firstVisitSteps(game.page);
    await web.waitForAnimationOver(game.page);
    const dealt = await clickThrough(game.page, [400, 300], (v) => v.dealingWait, 'the dealing wait');
    const judged = await judgeAnimation(game.page, dealt.controls.dealOk, rate, browserProcesses);
    await web.waitForScreen(game.page, (v) => v.tableIdle, 'the grid after Dalej');
    judged.firstVisit = steps;
    judged.consoleErrors = game.errors.slice();
    return judged;
  } finally {
    await context.close();
  }
}

async function measureFloor(browser, rate, browserProcesses, webgl) {
  const context = await browser.newContext({viewport});
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.setContent(floorPage(webgl.type, webgl.attributes, floorSeconds));
    if (!await page.evaluate(() => window.floorReady)) throw new Error('the floor page made no WebGL context');
    const judged = await judgeAnimation(page, [400, 300], rate, browserProcesses);
    judged.consoleErrors = errors;
    return judged;
  } finally {
    await context.close();
  }
}

// The floor, the other build and this one in turn, at every CPU rate, every repetition; each
// figure set against the floor measured just before it.
async function sideBySide(browser, sites, rates, repetitions, webgl) {
  const browserProcesses = gpu.findBrowser();
  const runs = [];
  for (let repetition = 1; repetition <= repetitions; ++repetition) {
    for (const rate of rates) {
      const floor = await measureFloor(browser, rate, browserProcesses, webgl);
      const run = {repetition, rate, floor, sites: {}};
      for (const [name, site] of sites) {
        const judged = await measureSite(browser, site, rate, browserProcesses);
        judged.gpuAgainstFloor = judged.gpuSeconds / floor.gpuSeconds;
        judged.gpuUntilCaughtUpAgainstFloor = judged.gpuSecondsUntilCaughtUp / floor.gpuSecondsUntilCaughtUp;
        run.sites[name] = judged;
      }
      runs.push(run);
      console.log(describeRun(run));
    }
  }
  return runs;
}

const seconds = (value, digits = 2) => (value === null || value === undefined || Number.isNaN(value) ? '-' : value.toFixed(digits));

function describeJudged(name, judged) {
  let line = '    ' + name.padEnd(7) + ' GPU ' + seconds(judged.gpuSeconds) + ' s' +
    (judged.gpuAgainstFloor !== undefined ? ' = ' + seconds(judged.gpuAgainstFloor) + ' x floor' : '') +
    ', browser ' + seconds(judged.browserSeconds) + ' s, GPU busy until ' + seconds(judged.gpuBusyUntilSeconds) + ' s' +
    '; caught up ' + seconds(judged.readReturnedSeconds) + ' s after the click / ' + seconds(judged.gameSeconds) + ' s = ' +
    seconds(judged.catchUp, 3) + ' (over at ' + seconds(judged.animationOverSeconds) + ' s, next display frame ' +
    seconds(judged.displayFrameSeconds) + ' s, read asked ' + seconds(judged.readAskedSeconds) + ' s, took ' + seconds(judged.readSeconds, 3) + ' s)';
  if (judged.floorFrames) line += ', ' + judged.floorFrames + ' frames';
  if (judged.gameLoopSeconds !== null && judged.floorFrames === undefined) line += ', game loop ' + seconds(judged.gameLoopSeconds) + ' s';
  if (judged.restsAfterRead) line += '; ' + judged.restsAfterRead + ' RESTS AFTER THE READ';
  if (judged.consoleErrors && judged.consoleErrors.length) line += '; console errors: ' + judged.consoleErrors.join(' | ');
  if (judged.longWindowSeconds > judged.windowSeconds + 0.5) {
    line += '; GPU until it caught up: ' + seconds(judged.gpuSecondsUntilCaughtUp) + ' s over ' + seconds(judged.longWindowSeconds) + ' s' +
      (judged.gpuUntilCaughtUpAgainstFloor !== undefined ? ' = ' + seconds(judged.gpuUntilCaughtUpAgainstFloor) + ' x floor' : '');
  }
  return line;
}

function describeRun(run) {
  const loads = [run.floor, ...Object.values(run.sites)];
  const lines = ['  repetition ' + run.repetition + ', CPU x' + run.rate + ' (load ' + loads.map((j) => j.load.toFixed(2)).join(', ') +
                 '; machine busy over the windows ' + loads.map((j) => j.machineBusyCores.toFixed(2)).join(', ') + ' of ' +
                 os.cpus().length + ' cores):'];
  lines.push(describeJudged('floor', run.floor));
  for (const [name, judged] of Object.entries(run.sites)) {
    lines.push(describeJudged(name, judged));
    if (run.rate === 1) lines.push('            first visit: ' + describeSteps(judged.firstVisit));
  }
  return lines.join('\n');
}

// Medians per CPU rate and site over the repetitions.
function summarize(runs, names) {
  const summary = {};
  for (const rate of [...new Set(runs.map((r) => r.rate))]) {
    const these = runs.filter((r) => r.rate === rate);
    const entry = summary['x' + rate] = {floorGpuSeconds: median(these.map((r) => r.floor.gpuSeconds)),
                                         floorCatchUp: median(these.map((r) => r.floor.catchUp))};
    for (const name of names) {
      const judged = these.map((r) => r.sites[name]);
      entry[name] = {gpuSeconds: median(judged.map((j) => j.gpuSeconds)), gpuAgainstFloor: median(judged.map((j) => j.gpuAgainstFloor)),
                     gpuAgainstFloorAll: judged.map((j) => j.gpuAgainstFloor),
                     gpuUntilCaughtUpAgainstFloor: median(judged.map((j) => j.gpuUntilCaughtUpAgainstFloor)), catchUp: median(judged.map((j) => j.catchUp)),
                     catchUpAll: judged.map((j) => j.catchUp), worstCatchUp: Math.max(...judged.map((j) => j.catchUp)),
                     firstPicture: median(judged.map((j) => j.firstVisit.firstPicture))};
    }
  }
  return summary;
}

function describeSummary(summary, names) {
  const lines = ['side by side, medians (goals: GPU <= 1.25 x floor; caught up <= 1.05 x the rests, <= 1.10 x with the CPU slowed 4 x):'];
  for (const [rate, entry] of Object.entries(summary)) {
    lines.push('  CPU ' + rate + ': floor GPU ' + seconds(entry.floorGpuSeconds) + ' s (caught up ' + seconds(entry.floorCatchUp, 3) + ')');
    for (const name of names) {
      const site = entry[name];
      lines.push('    ' + name.padEnd(7) + ' GPU ' + seconds(site.gpuSeconds) + ' s = ' + seconds(site.gpuAgainstFloor) + ' x floor (' +
                 site.gpuAgainstFloorAll.map((r) => seconds(r)).join(', ') + '), until caught up ' +
                 seconds(site.gpuUntilCaughtUpAgainstFloor) + ' x; caught up ' + seconds(site.catchUp, 3) + ' (' +
                 site.catchUpAll.map((r) => seconds(r, 3)).join(', ') + ', worst ' + seconds(site.worstCatchUp, 3) + ')' +
                 (rate === 'x1' ? '; first picture ' + seconds(site.firstPicture) + ' s' : ''));
    }
  }
  return lines.join('\n');
}

function parseArguments(argv) {
  const options = {output: null, against: null, repetitions: 3, rates: [1, 4]};
  for (let i = 0; i < argv.length; ++i) {
    const argument = argv[i];
    if (argument === '--against') {
      options.against = path.resolve(argv[++i]);
    } else if (argument === '--repetitions') {
      options.repetitions = Number(argv[++i]);
    } else if (argument === '--cpu-rates') {
      options.rates = argv[++i].split(',').map(Number);
    } else if (argument.startsWith('--')) {
      throw new Error('unknown option ' + argument +
                      '; usage: node bench/web.js [results.json] [--against <site folder>] [--repetitions N] [--cpu-rates 1,4]');
    } else {
      options.output = argument;
    }
  }
  if (options.against && !fs.existsSync(path.join(options.against, 'index.html'))) {
    throw new Error('no site in ' + options.against + ' (index.html missing)');
  }
  if (!(options.repetitions >= 0) || options.rates.some((r) => !(r >= 1))) throw new Error('bad --repetitions or --cpu-rates');
  return options;
}

(async function main() {
  const options = parseArguments(process.argv.slice(2));
  const site = await web.serve(web.siteFolder, web.sitePath);
  const against = options.against ? await web.serve(options.against, web.sitePath) : null;
  const browser = await web.launch();
  const results = {machine: {load: os.loadavg().map((l) => l.toFixed(2)).join(' '), cpus: os.cpus().length}};
  try {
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

    // Side by side: the floor, the other build (if given) and this one, in turn.
    const webgl = {type: results.firstVisitSteps.webglType || 'webgl',
                   attributes: Object.assign({}, results.firstVisitSteps.webglAttributes || {}, {preserveDrawingBuffer: true})};
    const sites = against ? [['before', against], ['after', site]] : [['after', site]];
    const names = sites.map(([name]) => name);
    console.log('\nside by side: ' + options.repetitions + ' repetitions; the floor (' + webgl.type + ' ' +
                JSON.stringify(webgl.attributes) + ', one ' + cardSize.join(' x ') + ' rectangle moved every display frame for ' +
                floorSeconds + ' s), ' + (against ? 'before = ' + options.against + ', ' : '') + 'after = ' + web.siteFolder +
                '; CPU rates ' + options.rates.join(', ') + '; GPU process CPU over ' + windowSeconds + ' s after the click on Dalej');
    const runs = await sideBySide(browser, sites, options.rates, options.repetitions, webgl);
    results.sideBySide = {against: options.against, site: web.siteFolder, repetitions: options.repetitions, rates: options.rates,
                          floor: {seconds: floorSeconds, card: cardSize, webgl}, windowSeconds, runs,
                          summary: runs.length ? summarize(runs, names) : null, loadAtEnd: os.loadavg().map((l) => l.toFixed(2)).join(' ')};
    if (runs.length) console.log('\n' + describeSummary(results.sideBySide.summary, names) + '\nload average at the end: ' +
                                 results.sideBySide.loadAtEnd);
  } finally {
    await browser.close();
    await site.stop();
    if (against) await against.stop();
  }
  if (options.output) fs.writeFileSync(options.output, JSON.stringify(results, null, 2) + '\n');
})().catch(function (error) {
  console.error(error);
  process.exit(1);
});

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
