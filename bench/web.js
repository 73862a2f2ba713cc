// The web game's benchmark in Debian's Chromium (headless, software WebGL), against the site served
// from 127.0.0.1 with gzip: the bytes a first visit transfers, the first picture after navigation,
// the longest main-thread task after it, every run of animation frames against the rests it asked
// for, and the timers that fire while a waiting screen waits with the mouse still. Not a test:
// the figures depend on the machine and its load, which it prints with them.
//   node bench/web.js [results.json]    (bench/web.sh builds the site first)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const web = require('../tests/web/browser');

const waitSeconds = 3;  // how long each waiting screen is watched
const repeatedVisits = 5;  // first visits measured again in the browser already running

// Counts, in the page, the timers and tasks it sets and the main-thread tasks longer than 50 ms.
function instrumentPage() {
  window.benchCounts = {timeouts: 0, animationFrames: 0, messages: 0};
  const setTimeoutOriginal = window.setTimeout;
  window.setTimeout = function () { window.benchCounts.timeouts++; return setTimeoutOriginal.apply(this, arguments); };
  const requestFrameOriginal = window.requestAnimationFrame;
  window.requestAnimationFrame = function () { window.benchCounts.animationFrames++; return requestFrameOriginal.apply(this, arguments); };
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
  window.addEventListener('DOMContentLoaded', function () { if (window.Module) window.Module.gameRests = []; });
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

(async function main() {
  const output = process.argv[2];
  const site = await web.serve(web.siteFolder, web.sitePath);
  const browser = await web.launch();
  const results = {machine: {load: os.loadavg().map((l) => l.toFixed(2)).join(' '), cpus: os.cpus().length}};
  try {
    // A first visit: no service worker yet, nothing cached.
    const context = await browser.newContext({viewport: {width: 1000, height: 700}, serviceWorkers: 'block'});
    await context.addInitScript(instrumentPage);
    const game = await web.openGame(browser, site.url, {context});
    results.transfer = {gzipBytes: site.sent.gzipBytes,
                        files: Object.fromEntries(fs.readdirSync(web.siteFolder).filter((f) => !f.includes('licen'))
                          .map((f) => [f, fs.statSync(path.join(web.siteFolder, f)).size]))};
    results.firstPictureSeconds = await game.page.evaluate(() => window.gameFirstPictureAt / 1000);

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
    for (let visit = 0; visit < repeatedVisits; ++visit) {
      const again = await browser.newContext({viewport: {width: 1000, height: 700}, serviceWorkers: 'block'});
      const visitor = await web.openGame(browser, site.url, {context: again});
      results.firstPictureSecondsBrowserRunning.push(await visitor.page.evaluate(() => window.gameFirstPictureAt / 1000));
      await again.close();
    }
  } finally {
    await browser.close();
    await site.stop();
  }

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
  console.log(lines.join('\n'));
  if (output) fs.writeFileSync(output, JSON.stringify(results, null, 2) + '\n');
})().catch(function (error) {
  console.error(error);
  process.exit(1);
});
