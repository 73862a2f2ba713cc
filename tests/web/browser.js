// Driving the web game as a player does: Debian's Chromium, headless with software WebGL, on the
// site served from 127.0.0.1 under a sub-path; the canvas's pictures judged by the end-to-end
// tests' recognisers (web_screens judge), taps and clicks at the picture's pixels wherever the
// page has placed it.
'use strict';
const {chromium} = require('playwright-core');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('./server');

const repository = path.resolve(__dirname, '..', '..');
const siteFolder = process.env.MAGICZNE_PARY_WEB_SITE || path.join(repository, 'dist', 'web');
const webScreens = process.env.MAGICZNE_PARY_WEB_SCREENS || path.join(repository, 'build', 'tests', 'e2e', 'web_screens');
const chromiumPath = process.env.MAGICZNE_PARY_CHROMIUM || '/usr/bin/chromium';
const sitePath = '/gry/magiczne-pary/';  // any sub-path: the site's links are all relative

// Every wait is for something on the page; this limit only turns a game that never shows it into
// a failure with a message, far from the test runner's own timeout.
const hangTimeout = 90000;
const pollInterval = 100;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'magiczne-pary-web-'));

const browserArguments = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'];
function launch() {
  return chromium.launch({executablePath: chromiumPath, headless: true, args: browserArguments});
}

// A browser with a profile of its own on disk, as a person's is: some of Chromium's judgements
// (whether a site installs) are never made in the throwaway profiles launch() gives.
function launchWithProfile(folder, options = {}) {
  return chromium.launchPersistentContext(folder, Object.assign(
    {executablePath: chromiumPath, headless: true, args: browserArguments}, options));
}

// A phone as Chromium emulates one: 412 x 915 CSS px, touch and a mobile viewport, held sideways
// (915 x 412) or upright. Its pixel ratio is 2.625 when asked for, as a real one's is (no whole
// multiple of the picture's size in device pixels then); by default one at which the picture
// takes exactly 1600 x 1200 device pixels held sideways, 800 x 600 upright, so that the judge
// recognises each picture pixel for pixel at its art scale. Scripts to run before the page's own.
const wholeScaleRatio = {sideways: 2.9127, upright: 1.9418};  // 412 CSS px a hair over 1200, 800 device px
async function phoneContext(browser, {upright = false, initScripts = [], ratio = null} = {}) {
  const viewport = upright ? {width: 412, height: 915} : {width: 915, height: 412};
  const deviceScaleFactor = ratio || wholeScaleRatio[upright ? 'upright' : 'sideways'];
  const context = await browser.newContext({viewport, deviceScaleFactor, isMobile: true, hasTouch: true});
  for (const script of initScripts) await context.addInitScript(script);
  return context;
}

// Every control's hit rectangle and touch area in picture pixels, [left, right, top, bottom]
// inclusive, by hot id (src/input/input.h), as web_screens reads them from the game's tables.
function controlAreas() {
  return JSON.parse(execFileSync(webScreens, ['areas'], {encoding: 'utf8'}));
}

// A desktop browser's window in which the picture takes its own size, with room beside it for the
// page's full-screen button: the judge recognises its pictures pixel for pixel.
const desktopViewport = {width: 1100, height: 600};

// A page of the game, with every console error and uncaught exception kept in `errors`; options:
// the context to open it in, and what to do to the page before it loads.
async function openGame(browser, url, options = {}) {
  const context = options.context || await browser.newContext({viewport: desktopViewport, hasTouch: true});
  const page = await context.newPage();
  const errors = [];
  page.gameErrors = errors;
  page.on('console', function (message) {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', function (error) { errors.push(String(error.stack || error)); });
  if (options.beforeLoad) await options.beforeLoad(page);
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('loading').hidden, null, {timeout: hangTimeout});
  return {context, page, errors, firstPictureAfter: Date.now() - started};
}

// The canvas's picture: a PNG of its pixels, as many as the screen gives it.
async function canvasPicture(page) {
  const dataUrl = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  const png = Buffer.from(dataUrl.slice(dataUrl.indexOf(',') + 1), 'base64');  // empty: no picture
  return {png};
}

let judged = 0;
function judge(png) {
  const file = path.join(scratch, 'picture-' + (judged++) + '.png');
  fs.writeFileSync(file, png);
  const verdict = JSON.parse(execFileSync(webScreens, ['judge', file], {encoding: 'utf8'}));
  verdict.file = file;
  return verdict;
}

// Polls the canvas until its picture, judged, meets the condition; returns that verdict.
async function waitForScreen(page, condition, what) {
  const until = Date.now() + hangTimeout;
  for (;;) {
    const picture = await canvasPicture(page);
    if (picture.png.length === 0) {  // between two games
      await page.waitForTimeout(pollInterval);
      continue;
    }
    const verdict = judge(picture.png);
    if (condition(verdict)) return verdict;
    if (Date.now() > until) {
      const shot = verdict.file.replace(/\.png$/, '-page.png');
      await page.screenshot({path: shot});
      const errors = page.gameErrors && page.gameErrors.length ? '; errors: ' + page.gameErrors.join(' | ') : '';
      throw new Error('the canvas never showed ' + what + ' (last picture: ' + verdict.file + ', the page: ' + shot + ')' + errors);
    }
    await page.waitForTimeout(pollInterval);
  }
}

// Waits until the canvas's picture stays the same for `quiet` milliseconds.
async function waitForSteadyPicture(page, quiet) {
  const until = Date.now() + hangTimeout;
  let last = (await canvasPicture(page)).png;
  let since = Date.now();
  for (;;) {
    await page.waitForTimeout(pollInterval);
    const now = (await canvasPicture(page)).png;
    if (!now.equals(last)) {
      last = now;
      since = Date.now();
    } else if (Date.now() - since >= quiet) {
      return now;
    }
    if (Date.now() > until) throw new Error('the canvas never held still');
  }
}

// The title at rest. Its fade-in brightens it step by step, and however slowly a busy machine
// draws the steps, the picture it holds until its fade-out darkens it is its brightest: the
// canvas is watched until it darkens, and its brightest picture kept. (A picture that merely
// stays the same for a while can be a step of the fade that a busy machine held up.)
async function titleAtRest(page) {
  const darkening = 0.5;  // mean brightness lost once the fade-out has begun
  const brightness = () => page.evaluate(function () {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d');
    context.drawImage(canvas, 0, 0);
    const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
    let sum = 0;
    for (let i = 0; i < pixels.length; i += 4) sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
    return sum / (3 * copy.width * copy.height);
  });
  const until = Date.now() + hangTimeout;
  let brightest = -1, picture = null;
  for (;;) {
    const before = await brightness();
    if (before < brightest - darkening) return picture;
    if (before > brightest) {
      const png = (await canvasPicture(page)).png;
      if (await brightness() === before) {  // the picture taken is the one measured
        brightest = before;
        picture = png;
      }
    }
    if (Date.now() > until) throw new Error('the title never came to rest and darkened');
    await page.waitForTimeout(pollInterval);
  }
}

// Waits until the page's question (which may be asynchronous) answers true, asking again after
// the page has loaded anew; fails, saying what it waited for, once the game would have hung.
async function waitForAnswer(page, question, argument, what) {
  const until = Date.now() + hangTimeout;
  for (;;) {
    try {
      if (await page.evaluate(question, argument)) return;
    } catch (navigated) {
      // The page loading again: asked again below.
    }
    if (Date.now() > until) throw new Error('never ' + what);
    await page.waitForTimeout(pollInterval);
  }
}

// Where picture pixel (x, y) lies on the page: the page scales the canvas to its window.
async function pagePoint(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return {x: box.x + (x + 0.5) * box.width / 800, y: box.y + (y + 0.5) * box.height / 600};
}

async function click(page, [x, y]) {
  const point = await pagePoint(page, x, y);
  await page.mouse.click(point.x, point.y);
}

// A tap as a touch screen sends it: the touch starts and ends at once.
async function tap(page, [x, y]) {
  const point = await pagePoint(page, x, y);
  await page.touchscreen.tap(point.x, point.y);
}

// Waits until the game has asked for rests after the first `since` (a count of the rests it has
// noted in Module.gameRests, which the page's opener sets up) and then for none for 0.7 s: the
// animation has ended and the game sleeps (the longest rest is 0.3 s). Nothing is read from the
// canvas meanwhile, which would take the page's main thread from the animation.
const quietAfterAnimation = 700;
async function waitForAnimationOver(page, since = 0) {
  await page.waitForFunction(function ([since, quiet]) {
    const rests = window.Module.gameRests;
    return rests.length > since && performance.now() - rests[rests.length - 1][0] > quiet;
  }, [since, quietAfterAnimation], {polling: 50, timeout: hangTimeout});
}

module.exports = {
  launch, launchWithProfile, openGame, phoneContext, controlAreas, canvasPicture, judge, waitForScreen, waitForSteadyPicture,
  titleAtRest, desktopViewport,
  waitForAnimationOver, waitForAnswer, click, tap, pagePoint, serve, siteFolder, sitePath, webScreens, scratch, hangTimeout,
  chromiumPath
};

// Per rectangle [x, y, w, h] in picture pixels of two PNGs of the picture at the same art scale:
// the largest difference of any channel of any pixel, and the mean brightness of each. Decoded by
// the browser, which has PNG at hand.
async function comparePictures(page, pngA, pngB, rects, bound = 255) {
  return page.evaluate(async function ([a, b, rects, bound]) {
    async function pixels(base64) {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return {data: context.getImageData(0, 0, image.width, image.height).data, width: image.width};
    }
    const [{data: pa, width}, {data: pb}] = [await pixels(a), await pixels(b)];
    const k = width / 800;
    return rects.map(function ([px, py, pw, ph]) {
      const [x0, y0, w, h] = [px * k, py * k, pw * k, ph * k];
      let maxDifference = 0, sumA = 0, sumB = 0, at = null, beyond = 0;
      for (let y = y0; y < y0 + h; ++y) {
        for (let x = x0; x < x0 + w; ++x) {
          const i = 4 * (y * width + x);
          let pixelDifference = 0;
          for (let c = 0; c < 3; ++c) pixelDifference = Math.max(pixelDifference, Math.abs(pa[i + c] - pb[i + c]));
          if (pixelDifference > bound) ++beyond;
          for (let c = 0; c < 3; ++c) {
            const difference = Math.abs(pa[i + c] - pb[i + c]);
            if (difference > maxDifference) {
              maxDifference = difference;
              at = [x, y, Array.from(pa.slice(i, i + 4)), Array.from(pb.slice(i, i + 4))];
            }
            sumA += pa[i + c];
            sumB += pb[i + c];
          }
        }
      }
      const n = 3 * w * h;
      return {maxDifference, at, beyond, brightnessA: sumA / n, brightnessB: sumB / n};
    });
  }, [pngA.toString('base64'), pngB.toString('base64'), rects, bound]);
}
module.exports.comparePictures = comparePictures;
