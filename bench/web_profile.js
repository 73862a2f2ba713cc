// Where the browser's GPU process spends its time while the web game flies the cards to the grid
// (the animation after "Dalej" that bench/web.js judges), or while a floor page of bench/web.js
// changes a card at every display frame: perf's samples of the GPU process over the flights, by
// thread and library and by function where the library names them, and the WebGL calls the page
// gave meanwhile, by name, per display frame. Not a test, and not side by side: the samples tell
// where the time goes, bench/web.js how much there is.
//   node bench/web_profile.js [--site <folder>] [--emulation phone|desktop] [--floor <name>]
//        [--seconds S] [--perf-data <file>]
'use strict';
const {execFileSync, spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const web = require('../tests/web/browser');
const bench = require('./web');
const gpu = require('./gpu_process');

// Counts every WebGL call the page makes, by name, from when benchCountCalls() is called, and
// the display frames meanwhile.
function countCalls() {
  const counts = window.benchCalls = {frames: 0, calls: {}, counting: false};
  const prototype = WebGLRenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(prototype)) {
    const descriptor = Object.getOwnPropertyDescriptor(prototype, name);
    if (typeof descriptor.value !== 'function') continue;
    const original = descriptor.value;
    prototype[name] = function () {
      if (counts.counting) counts.calls[name] = (counts.calls[name] || 0) + 1;
      return original.apply(this, arguments);
    };
  }
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.benchCountCalls = function () {
    counts.counting = true;
    const frame = function () {
      if (!counts.counting) return;
      ++counts.frames;
      requestFrame(frame);
    };
    requestFrame(frame);
  };
}

function parseArguments(argv) {
  const options = {site: web.siteFolder, emulation: 'phone', floor: null, seconds: 5, perfData: path.join(os.tmpdir(), 'gpu-process.perf')};
  for (let i = 0; i < argv.length; ++i) {
    const value = argv[i + 1];
    if (argv[i] === '--site') options.site = path.resolve(value);
    else if (argv[i] === '--emulation') options.emulation = value;
    else if (argv[i] === '--floor') options.floor = value;
    else if (argv[i] === '--seconds') options.seconds = Number(value);
    else if (argv[i] === '--perf-data') options.perfData = path.resolve(value);
    else throw new Error('unknown option ' + argv[i]);
    ++i;
  }
  return options;
}

// The page, at the moment before the click that starts the animation: the game on its dealing
// wait, or the floor page ready.
async function openPage(browser, server, options) {
  const context = await bench.newContext(browser, options.emulation);
  await context.addInitScript(bench.installWatch);
  await context.addInitScript(countCalls);
  if (options.floor === null) {
    const game = await web.openGame(browser, server.url, {context});
    await web.waitForAnimationOver(game.page);  // the title's fade-in
    await bench.clickUntilAsleep(game.page, [400, 300]);
    return {context, page: game.page, point: bench.dealOkPoint()};
  }
  const placement = await bench.placements(browser, [['after', server]], options.emulation);
  const webgl = await bench.gameContext(browser, server);
  const {floors, box} = bench.floorsFor(placement, webgl, [options.floor].filter((f) => !f.startsWith('cheapest') && f !== 'floor'));
  const spec = floors.find((f) => f.name === options.floor || (options.floor === 'cheapest' && f.name.startsWith('cheapest')));
  if (!spec) throw new Error('no floor ' + options.floor + ' (' + floors.map((f) => f.name).join(', ') + ')');
  const page = await context.newPage();
  await page.setContent(bench.floorPage(spec, box));
  return {context, page, point: [400, 300]};
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const server = await web.serve(options.site, web.sitePath);
  const browser = await web.launch();
  try {
    const {context, page, point} = await openPage(browser, server, options);
    const {gpu: gpuPid} = gpu.findBrowser();
    const at = await web.pagePoint(page, point[0], point[1]);
    await page.mouse.move(at.x, at.y);
    await page.waitForTimeout(1000);
    const perf = spawn('perf', ['record', '-q', '-F', '499', '-g', '-p', String(gpuPid), '-o', options.perfData, '--',
                                'sleep', String(options.seconds)], {stdio: 'inherit'});
    const before = gpu.sample(gpu.findBrowser());
    await page.evaluate(() => window.benchCountCalls());
    await page.mouse.down();
    await page.mouse.up();
    await new Promise((resolve) => perf.on('exit', resolve));
    const used = gpu.spent(before, gpu.sample(gpu.findBrowser()));
    const counts = await page.evaluate(() => window.benchCalls);
    await context.close();

    const total = Object.values(counts.calls).reduce((a, b) => a + b, 0);
    console.log('over ' + options.seconds + ' s from the click (load ' + os.loadavg()[0].toFixed(2) + '): GPU process ' +
                used.gpuSeconds.toFixed(2) + ' s; threads ' + Object.entries(used.gpuThreadSeconds).filter(([, s]) => s >= 0.02)
                  .sort((a, b) => b[1] - a[1]).map(([n, s]) => n + ' ' + s.toFixed(2)).join(', '));
    console.log(counts.frames + ' display frames, ' + total + ' WebGL calls (' + (total / Math.max(1, counts.frames)).toFixed(1) +
                ' a frame): ' + Object.entries(counts.calls).sort((a, b) => b[1] - a[1])
                  .map(([name, n]) => name + ' ' + (n / Math.max(1, counts.frames)).toFixed(1)).join(', '));
    const report = (sort) => execFileSync('perf', ['report', '-i', options.perfData, '--stdio', '--no-children', '-g', 'none',
                                                   '--percent-limit', '1', '--sort', sort], {encoding: 'utf8', maxBuffer: 1 << 26});
    console.log(report('comm,dso').split('\n').filter((l) => l && !l.startsWith('#')).join('\n'));
    console.log(report('dso,sym').split('\n').filter((l) => l && !l.startsWith('#')).join('\n'));
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch(function (error) {
  console.error(error);
  process.exit(1);
});
