// The web game on a phone, as Chromium emulates one (412 x 915 CSS px, 2.625 device pixels each,
// touch, a mobile viewport), held sideways and upright: a whole trick by taps alone, the controls
// answering a touch over their touch areas where the mouse keeps its hit rectangles, no highlight
// left under a lifted finger, the hint to turn the phone, the screen kept on while a trick is
// shown, sound that a refusal or a call cannot break, and Chromium's own judgement that the site
// installs. No test may leave a console error behind.
//   node --test tests/web/    (scripts/test-web.sh builds the site and the judge first)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const web = require('./browser');

const cardWidth = 82;   // the part of a grid card the reveal brightens or dims
const cardHeight = 120;
const gridColumns = 5;
const highlightRegion = [600, 60, 200, 540];  // the row boxes and the menu, where highlights show

let browser;
let site;
test.before(async function () {
  site = await web.serve(web.siteFolder, web.sitePath);
  browser = await web.launch();
});
test.after(async function () {
  if (browser) await browser.close();
  if (site) await site.stop();
});

function assertNoConsoleErrors(game) {
  assert.deepEqual(game.errors, [], 'console errors');
}

// Every screen wake lock the page takes, kept where the test can see whether it is still held.
function watchWakeLocks() {
  window.gameWakeLocks = [];
  if (!navigator.wakeLock) return;
  const request = navigator.wakeLock.request.bind(navigator.wakeLock);
  navigator.wakeLock.request = function (type) {
    return request(type).then(function (sentinel) {
      window.gameWakeLocks.push(sentinel);
      return sentinel;
    });
  };
}
const wakeLockHeld = (page) => page.evaluate(() => window.gameWakeLocks.some((sentinel) => !sentinel.released));
const wakeLocksTaken = (page) => page.evaluate(() => window.gameWakeLocks.length);

// A phone whose audio context starts suspended and may start only at the end of a touch, as iOS
// does, and refuses everywhere else (as during a call): every ask is kept, with the event it came
// in.
function refuseSoundButAtATouchsEnd() {
  window.gameResumes = [];
  const resume = AudioContext.prototype.resume;
  const suspend = AudioContext.prototype.suspend;
  AudioContext.prototype.resume = function () {
    const during = window.event ? window.event.type : null;
    window.gameResumes.push(during);
    if (during !== 'touchend') return Promise.reject(new DOMException('not at the end of a touch', 'NotAllowedError'));
    return resume.call(this);
  };
  AudioContext.prototype.suspend = function () {
    return Promise.reject(new DOMException('interrupted', 'InvalidStateError'));
  };
  const PhoneAudioContext = class extends AudioContext {
    constructor(...options) {
      super(...options);
      suspend.call(this);
    }
  };
  window.AudioContext = PhoneAudioContext;
}

// Where the screen's orientation was asked to be locked.
function watchOrientationLocks() {
  window.gameOrientationLocks = [];
  if (!window.ScreenOrientation) return;
  const lock = ScreenOrientation.prototype.lock;
  ScreenOrientation.prototype.lock = function (orientation) {
    window.gameOrientationLocks.push(orientation);
    return lock.call(this, orientation);
  };
}

async function throughTitleToDeal(game) {
  await web.waitForSteadyPicture(game.page, 250);
  await web.tap(game.page, [400, 300]);
  return web.waitForScreen(game.page, (v) => v.dealingWait && v.deal.every((face) => face >= 0), 'the dealt pairs');
}

// The middle of a grid card, where a finger taps it.
function cardMiddle(table, slot) {
  return [table.gridSlots[2 * slot] + cardWidth / 2, table.gridSlots[2 * slot + 1] + cardHeight / 2];
}

// Held sideways the pair is ticked the way a phone invites, by a tap on each of its cards (one tap
// when both lie in one row); upright by taps on the row boxes.
const holds = [
  {name: 'sideways', upright: false, tickBy: 'cards'},
  {name: 'upright', upright: true, tickBy: 'boxes'}
];

for (const hold of holds) {
  test('held ' + hold.name + ', a whole trick by taps alone reveals the memorised pair, the screen kept on until the end panel',
    async function () {
      const context = await web.phoneContext(browser, {upright: hold.upright, initScripts: [watchWakeLocks, refuseSoundButAtATouchsEnd]});
      const game = await web.openGame(browser, site.url, {context});
      const dealt = await throughTitleToDeal(game);
      assert.equal(new Set(dealt.deal).size, 20, 'twenty different cards: ' + dealt.deal);
      await web.tap(game.page, dealt.controls.dealOk);
      const table = await web.waitForScreen(game.page, (v) => v.tableIdle && v.grid.every((f) => f >= 0), 'the grid');
      assert.deepEqual([...table.grid].sort((a, b) => a - b), [...dealt.deal].sort((a, b) => a - b));
      assert.ok(await wakeLockHeld(game.page), 'the screen is kept on while the trick is shown');

      const pair = 3;
      const slots = [table.grid.indexOf(dealt.deal[2 * pair]), table.grid.indexOf(dealt.deal[2 * pair + 1])];
      const rowOf = (slot) => Math.floor(slot / gridColumns);
      const taps = slots.filter((slot, i) => i === 0 || rowOf(slot) !== rowOf(slots[0]));
      const before = (await web.canvasPicture(game.page)).png;
      for (const slot of taps) {
        const row = rowOf(slot);
        await web.tap(game.page, hold.tickBy === 'cards' ? cardMiddle(table, slot) : table.controls['row' + (row + 1)]);
        await web.waitForScreen(game.page, (v) => v.rowTicks[row] === 1, 'row ' + (row + 1) + ' ticked');
      }
      const ticked = await web.waitForScreen(game.page, (v) => v.menuButtons[0] === 1, 'the reveal button enabled');
      assert.deepEqual(ticked.rowTicks.flatMap((t, row) => (t ? [row] : [])), taps.map(rowOf).sort(),
        'the rows of the pair, and no other');
      await web.tap(game.page, table.controls.reveal);
      await web.waitForScreen(game.page, (v) => v.revealWait, "the reveal screen's continue button");
      const shown = await web.waitForSteadyPicture(game.page, 250);
      const rects = [];
      for (let s = 0; s < 20; ++s) rects.push([table.gridSlots[2 * s], table.gridSlots[2 * s + 1], cardWidth, cardHeight]);
      const looks = await web.comparePictures(game.page, before, shown, rects);
      looks.forEach(function (look, s) {
        if (slots.includes(s)) {
          assert.ok(Math.abs(look.brightnessB - look.brightnessA) < 1, 'slot ' + s + ' stays bright: ' + JSON.stringify(look));
        } else {
          assert.ok(look.brightnessB < 0.8 * look.brightnessA, 'slot ' + s + ' is dimmed: ' + JSON.stringify(look));
        }
      });

      await web.tap(game.page, table.controls.revealOk);
      await web.waitForScreen(game.page, (v) => v.tableIdle && !v.revealWait, 'the table again');
      assert.ok(await wakeLockHeld(game.page), 'still kept on');
      await web.tap(game.page, table.controls.exit);
      await game.page.locator('#game-over').waitFor({state: 'visible', timeout: web.hangTimeout});
      await game.page.waitForFunction(() => window.gameWakeLocks.every((sentinel) => sentinel.released), null,
        {timeout: web.hangTimeout});
      assert.ok(await wakeLocksTaken(game.page) >= 1);

      // Sound was refused but at the end of a touch, which asked for it: the trick went on all the same.
      const resumes = await game.page.evaluate(() => window.gameResumes);
      console.log('audio context resumes asked, by the event they came in: ' + JSON.stringify(resumes));
      assert.ok(resumes.includes('touchend'), 'the audio context resumed at the end of a touch');
      assert.ok(resumes.some((during) => during !== 'touchend'), 'and refused elsewhere');
      assertNoConsoleErrors(game);
      await context.close();
    });
}

// Points just outside the mouse's hit rectangles (src/input/input.h), inside the touch areas: a
// click there acts on nothing, a tap acts, and a second tap undoes it. Each ends with the picture
// as it began, no control lit. A row ticked shows first as the reveal button enabled, which no
// highlight covers; which row it was is judged once the finger has gone.
const nearTheControls = [
  {name: "a row box's right edge", at: [631, 103], acted: (v) => v.menuButtons[0] === 1, undo: 'again', ticks: [1, 0, 0, 0]},
  {name: 'a card of row 3', at: [380, 370], acted: (v) => v.menuButtons[0] === 1, undo: 'again', ticks: [0, 0, 1, 0]},
  {name: "the settings button's lower edge", at: [700, 548], acted: (v) => v.settingsOpen, undo: 'settingsOk'},
  {name: "the sounds option's left edge", at: [400, 320], opens: 'settings', acted: (v) => v.toggleTicks[1] === 0,
    undo: 'again'}
];

test('held sideways, taps just outside the hit rectangles act, clicks there do not, and no control stays lit after a tap',
  async function () {
    const context = await web.phoneContext(browser);
    const game = await web.openGame(browser, site.url, {context});
    const dealt = await throughTitleToDeal(game);
    await web.tap(game.page, dealt.controls.dealOk);
    const table = await web.waitForScreen(game.page, (v) => v.tableIdle, 'the grid');
    const idle = await web.waitForSteadyPicture(game.page, 250);

    // The hit rectangles and touch areas at the phone's scale, in CSS px.
    const box = await game.page.locator('#canvas').boundingBox();
    const scale = box.height / 600;
    const size = ([left, right, top, bottom]) => ((right - left + 1) * scale).toFixed(1) + ' x ' + ((bottom - top + 1) * scale).toFixed(1);
    const areas = web.controlAreas();
    console.log('picture ' + box.width.toFixed(1) + ' x ' + box.height.toFixed(1) + ' CSS px, scale ' + scale.toFixed(4));
    for (const [id, area] of Object.entries(areas)) console.log('hot item ' + id + ': mouse ' + size(area.hit) + ', touch ' + size(area.touch));
    for (const [id, area] of Object.entries(areas)) {
      const [left, right, top, bottom] = area.touch;
      const least = Math.min((right - left + 1) * scale, (bottom - top + 1) * scale);
      const pitchLimited = ['22', '25'].includes(id);  // the middle deck option and the animations line
      assert.ok(least >= (pitchLimited ? 20 : 24), 'hot item ' + id + "'s touch area: " + size(area.touch));
    }

    for (const near of nearTheControls) {
      if (near.opens) {
        await web.tap(game.page, table.controls[near.opens]);
        await web.waitForScreen(game.page, (v) => v.settingsOpen, 'the settings panel');
      }
      const start = web.judge((await web.canvasPicture(game.page)).png);
      await web.click(game.page, near.at);
      await game.page.mouse.move(0, 0);
      const clicked = web.judge(await web.waitForSteadyPicture(game.page, 250));
      assert.ok(!near.acted(clicked), 'a click on ' + near.name + ' acts on nothing');
      assert.deepEqual([clicked.rowTicks, clicked.settingsOpen, clicked.toggleTicks],
        [start.rowTicks, start.settingsOpen, start.toggleTicks], 'nothing changed by the click on ' + near.name);

      await web.tap(game.page, near.at);
      await web.waitForScreen(game.page, near.acted, 'a tap on ' + near.name + ' acting');
      const acted = web.judge(await web.waitForSteadyPicture(game.page, 250));
      await web.tap(game.page, near.undo === 'again' ? near.at : table.controls[near.undo]);
      await web.waitForScreen(game.page, (v) => !near.acted(v), 'a second tap undoing it');
      if (near.opens) {
        await web.tap(game.page, table.controls.settingsOk);
        await web.waitForScreen(game.page, (v) => v.tableIdle && !v.settingsOpen, 'the table again');
      }
      // The finger is gone: the control it lifted from is drawn as before the tap, unlit.
      const after = await web.waitForSteadyPicture(game.page, 250);
      const [look] = await web.comparePictures(game.page, idle, after, [highlightRegion]);
      assert.equal(look.maxDifference, 0, 'no control lit after the taps on ' + near.name + ': ' + JSON.stringify(look.at));
      if (near.ticks) assert.deepEqual(acted.rowTicks, near.ticks, 'the row of ' + near.name + ' ticked, and no other');
    }
    assertNoConsoleErrors(game);
    await context.close();
  });

test('upright, the page asks in Polish to turn the phone and shows the picture as large as fits; full screen asks for landscape, and a browser without a wake lock or an orientation lock plays on',
  async function () {
    const noWakeLock = () => { delete Navigator.prototype.wakeLock; };
    const context = await web.phoneContext(browser, {upright: true, initScripts: [noWakeLock, watchOrientationLocks]});
    const game = await web.openGame(browser, site.url, {context});
    const hint = game.page.locator('#turn-hint');
    assert.ok(await hint.isVisible(), 'the hint shows');
    assert.match(await hint.innerText(), /Obróć telefon poziomo/);
    const canvas = await game.page.locator('#canvas').boundingBox();
    const hintBox = await hint.boundingBox();
    console.log('upright: picture ' + canvas.width.toFixed(1) + ' x ' + canvas.height.toFixed(1) + ' CSS px, the hint at ' +
                hintBox.y.toFixed(0) + '..' + (hintBox.y + hintBox.height).toFixed(0));
    assert.ok(canvas.width > 411 && canvas.width <= 412, 'the picture as wide as the phone: ' + canvas.width);
    assert.ok(hintBox.y >= canvas.y + canvas.height && hintBox.y + hintBox.height <= 915, 'the hint below the picture, on the screen');

    // Turned sideways: the hint goes, the picture fills the height.
    await game.page.setViewportSize({width: 915, height: 412});
    await hint.waitFor({state: 'hidden'});
    const sideways = await game.page.locator('#canvas').boundingBox();
    console.log('sideways: picture ' + sideways.width.toFixed(1) + ' x ' + sideways.height.toFixed(1) + ' CSS px');
    assert.ok(sideways.height > 411 && sideways.height <= 412, 'the picture as tall as the phone: ' + sideways.height);
    await game.page.setViewportSize({width: 412, height: 915});
    await hint.waitFor({state: 'visible'});

    // Full screen asks for landscape; this browser refuses the lock, and the game plays on.
    const fullScreen = game.page.locator('#fullscreen');
    if (await fullScreen.isVisible()) {
      const button = await fullScreen.boundingBox();
      await game.page.touchscreen.tap(button.x + button.width / 2, button.y + button.height / 2);
      await game.page.waitForFunction(() => window.gameOrientationLocks.length > 0, null, {timeout: web.hangTimeout});
      assert.deepEqual(await game.page.evaluate(() => window.gameOrientationLocks), ['landscape']);
    }
    const dealt = await throughTitleToDeal(game);
    assert.equal(new Set(dealt.deal).size, 20);
    assertNoConsoleErrors(game);
    await context.close();
  });

// A phone whose notch and rounded corners take 47 CSS px at either end when it is held sideways,
// and its home bar 21 at the bottom (an iPhone's insets): the picture keeps inside what is left.
test('held sideways under a notch, the picture keeps inside the safe area and is as large as fits there', async function () {
  const insets = {top: 0, left: 47, right: 47, bottom: 21};
  const context = await web.phoneContext(browser);
  const notched = async function (page) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets});
  };
  const game = await web.openGame(browser, site.url, {context, beforeLoad: notched});
  const box = await game.page.locator('#canvas').boundingBox();
  const room = {width: 915 - insets.left - insets.right, height: 412 - insets.top - insets.bottom};
  console.log('under a notch: picture ' + box.width.toFixed(1) + ' x ' + box.height.toFixed(1) + ' CSS px at ' +
              box.x.toFixed(1) + ', ' + box.y.toFixed(1) + ' in a safe area of ' + room.width + ' x ' + room.height);
  assert.ok(box.x >= insets.left && box.x + box.width <= 915 - insets.right, 'clear of the notch: ' + JSON.stringify(box));
  assert.ok(box.y >= insets.top && box.y + box.height <= 412 - insets.bottom, 'clear of the home bar: ' + JSON.stringify(box));
  assert.ok(box.height > room.height - 1, 'as tall as the safe area: ' + box.height);
  assertNoConsoleErrors(game);
  await context.close();
});

// The canvas's size in device pixels, and the size it takes on the page in CSS px.
const canvasSize = (page) => page.evaluate(function () {
  const canvas = document.getElementById('canvas');
  const box = canvas.getBoundingClientRect();
  return {width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height,
          ratio: window.devicePixelRatio};
});

// How sharp the dealt cards' ink shows on the canvas, in its own pixels (web_screens sharpness).
function inkEdgeRise(png) {
  const file = path.join(web.scratch, 'sharpness-' + Date.now() + '.png');
  fs.writeFileSync(file, png);
  return JSON.parse(execFileSync(web.webScreens, ['sharpness', file], {encoding: 'utf8'})).inkEdgeRise;
}

// Held sideways at a real phone's pixel ratio, 2.625, the picture takes 1,442 x 1,081 device pixels,
// no whole multiple of its size: the canvas has every one of them, the game draws its picture
// there from the art at twice its size, and the dealt cards' ink steps to the white within about a
// pixel and a half of the screen's, as sharp as at the picture's own size. A zoom changes the
// ratio (fewer CSS px over the same device pixels), and so does a screen with more pixels (the
// page moved to another monitor): the canvas and the picture follow at once, the latter drawn
// from the art at three times its size, fetched then.
test('at a pixel ratio of 2.625 the canvas has the screen\'s pixels and the cards are as sharp as they allow, and a zoom is followed',
  async function () {
    const context = await web.phoneContext(browser, {ratio: 2.625, initScripts: [function () {
      window.addEventListener('DOMContentLoaded', function () { window.Module.gameRests = []; });
    }]});
    const game = await web.openGame(browser, site.url, {context});
    const hasScreenPixels = (size) => Math.abs(size.width - size.cssWidth * size.ratio) < 1 &&
                                      Math.abs(size.height - size.cssHeight * size.ratio) < 1;
    const first = await canvasSize(game.page);
    console.log('at 2.625: canvas ' + first.width + ' x ' + first.height + ' over ' + first.cssWidth.toFixed(1) + ' x ' +
                first.cssHeight.toFixed(1) + ' CSS px');
    assert.ok(hasScreenPixels(first) && first.height === 1081, 'the screen\'s pixels: ' + JSON.stringify(first));

    await web.titleAtRest(game.page);
    const since = await game.page.evaluate(() => window.Module.gameRests.length);
    await web.tap(game.page, [400, 300]);
    await web.waitForAnimationOver(game.page, since);  // the deal and its caption
    const rise = inkEdgeRise(await web.waitForSteadyPicture(game.page, 250));
    console.log('ink edge rise at 2.625: ' + rise.toFixed(2) + ' device px');
    assert.ok(rise <= 1.8, 'the ink as sharp as the screen\'s pixels allow: ' + rise);

    // The page at another ratio: the canvas takes the screen's pixels, and the dealt pairs are
    // drawn in them again, as sharp.
    const cdp = await context.newCDPSession(game.page);
    async function followed(what, metrics) {
      await cdp.send('Emulation.setDeviceMetricsOverride', Object.assign({mobile: true}, metrics));
      await web.waitForAnswer(game.page, function (ratio) {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        return window.devicePixelRatio === ratio && Math.abs(canvas.width - box.width * ratio) < 1;
      }, metrics.deviceScaleFactor, 'the canvas with the screen\'s pixels ' + what);
      const size = await canvasSize(game.page);
      // The canvas given its new size is blank until the game has drawn the picture in it.
      const until = Date.now() + web.hangTimeout;
      let again = 0;
      while (again === 0 && Date.now() < until) again = inkEdgeRise(await web.waitForSteadyPicture(game.page, 250));
      console.log(what + ': canvas ' + size.width + ' x ' + size.height + ' at ' + size.ratio + ', ink edge rise ' +
                  again.toFixed(2) + ' device px');
      assert.ok(again <= 1.8, 'drawn again ' + what + ', as sharp: ' + again);
    }
    // The browser zoomed in: 25 % more device pixels to each CSS px, and fewer CSS px on the screen.
    await followed('after a zoom', {width: 732, height: 330, deviceScaleFactor: 3.28125});
    // A denser screen. (Headless, a change of the ratio alone reaches the page as no event at all;
    // the window's size changes too here, as it does on a screen of another size.)
    await followed('on a denser screen', {width: 900, height: 400, deviceScaleFactor: 3.5});
    assert.ok((await canvasSize(game.page)).width > 1800, 'the denser screen\'s canvas');
    assert.ok(site.sent.files.includes('grafika1@3x.png'), 'the art at three times fetched for it');
    assertNoConsoleErrors(game);
    await context.close();
  });

// Chromium's own check, as it makes it before offering to install the site: in a profile of its
// own (a throwaway one is never offered an install), once the service worker controls the page.
test("Chromium finds nothing that keeps the site from installing, and every icon the manifest names is there at its size",
  async function () {
    const profile = fs.mkdtempSync(path.join(web.scratch, 'profile-'));
    const context = await web.launchWithProfile(profile, {viewport: {width: 915, height: 412}, deviceScaleFactor: 2.625,
                                                         isMobile: true, hasTouch: true});
    try {
      const game = await web.openGame(null, site.url, {context});
      await game.page.evaluate(async () => { await navigator.serviceWorker.ready; });
      await game.page.reload();
      await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: web.hangTimeout});
      const cdp = await context.newCDPSession(game.page);
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], 'installability errors');

      const icons = await game.page.evaluate(async function () {
        const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
        const appleIcon = document.querySelector('link[rel=apple-touch-icon]');
        const named = manifest.icons.concat([{src: appleIcon.getAttribute('href'), sizes: appleIcon.getAttribute('sizes'), purpose: 'apple'}]);
        return Promise.all(named.map(async function (icon) {
          const picture = await createImageBitmap(await (await fetch(icon.src)).blob());
          return {src: icon.src, sizes: icon.sizes, purpose: icon.purpose || 'any', size: picture.width + 'x' + picture.height};
        }));
      });
      console.log('icons: ' + icons.map((icon) => icon.src + ' ' + icon.size + ' ' + icon.purpose).join(', '));
      for (const icon of icons) assert.equal(icon.size, icon.sizes, icon.src + ' is the size the page says');
      for (const wanted of ['192x192 any', '512x512 any', '512x512 maskable', '180x180 apple']) {
        assert.ok(icons.some((icon) => icon.sizes + ' ' + icon.purpose === wanted), 'an icon of ' + wanted);
      }
      const meta = await game.page.evaluate(() => ['apple-mobile-web-app-capable', 'apple-mobile-web-app-title']
        .map((name) => (document.querySelector('meta[name="' + name + '"]') || {}).content));
      assert.deepEqual(meta, ['yes', 'Magiczne Pary'], "an iPhone's home-screen app");
      assertNoConsoleErrors(game);
    } finally {
      await context.close();
    }
  });
