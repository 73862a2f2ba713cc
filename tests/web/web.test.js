// The web game in Debian's Chromium (headless, software WebGL), served from 127.0.0.1: a whole
// trick by taps and clicks, the ways out to the end panel and another game from it (showing the
// first game's title), the canvas against the native game's pictures, the site with its server
// stopped, and a lost WebGL context. No test may leave a console error behind.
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

// Keeps the title at rest in game.title.
async function throughTitleToDeal(game) {
  game.title = await web.waitForSteadyPicture(game.page, 250);
  await web.click(game.page, [400, 300]);
  return web.waitForScreen(game.page, (v) => v.dealingWait && v.deal.every((face) => face >= 0), 'the dealt pairs');
}

test('a whole trick by taps and clicks reveals the memorised pair, a zero-length tap on Dalej included', async function () {
  const game = await web.openGame(browser, site.url);
  const dealt = await throughTitleToDeal(game);
  assert.equal(new Set(dealt.deal).size, 20, 'twenty different cards: ' + dealt.deal);

  // Dalej by a tap whose touch starts and ends at once: the press is not lost.
  await web.tap(game.page, dealt.controls.dealOk);
  const table = await web.waitForScreen(game.page, (v) => v.tableIdle && v.grid.every((f) => f >= 0), 'the grid');
  assert.deepEqual([...table.grid].sort((a, b) => a - b), [...dealt.deal].sort((a, b) => a - b), 'the grid holds the dealt cards');

  // A pair over two rows: one box ticked by a tap, the other by a click.
  const slotOf = (face) => table.grid.indexOf(face);
  let pair = -1;
  for (let p = 0; p < 10 && pair < 0; ++p) {
    if (Math.floor(slotOf(dealt.deal[2 * p]) / 5) !== Math.floor(slotOf(dealt.deal[2 * p + 1]) / 5)) pair = p;
  }
  assert.ok(pair >= 0, 'six of the ten pairs lie over two rows');
  const slots = [slotOf(dealt.deal[2 * pair]), slotOf(dealt.deal[2 * pair + 1])];
  const before = (await web.canvasPicture(game.page)).png;
  await web.tap(game.page, table.controls['row' + (Math.floor(slots[0] / 5) + 1)]);
  await web.click(game.page, table.controls['row' + (Math.floor(slots[1] / 5) + 1)]);
  await web.waitForScreen(game.page, (v) => v.menuButtons[0] === 1, 'the reveal button enabled');
  await web.click(game.page, table.controls.reveal);
  await web.waitForScreen(game.page, (v) => v.revealWait, "the reveal screen's continue button");
  const shown = await web.waitForSteadyPicture(game.page, 250);

  // The pair's two cards as bright as before, every other card dimmed.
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
  assertNoConsoleErrors(game);
  await game.context.close();
});

test('Escape runs the closing fade to the end panel, "Zagraj jeszcze raz" starts a new game in the same page, which the exit button ends', async function () {
  const game = await web.openGame(browser, site.url);
  const dealt = await throughTitleToDeal(game);
  assert.ok(dealt.deal.every((face) => face < 32), 'a deal from the 32 cards a game starts with: ' + dealt.deal);
  const firstTitle = game.title;

  // The 52 cards chosen in the settings, for the next deal of this game only.
  await web.click(game.page, dealt.controls.dealOk);
  const table = await web.waitForScreen(game.page, (v) => v.tableIdle, 'the grid');
  await web.click(game.page, table.controls.settings);
  await web.waitForScreen(game.page, (v) => v.settingsOpen, 'the settings panel');
  await web.click(game.page, table.controls.deck52);
  await web.click(game.page, table.controls.settingsOk);
  await web.waitForScreen(game.page, (v) => v.tableIdle && !v.settingsOpen, 'the table again');
  const shown = await web.waitForSteadyPicture(game.page, 250);

  // Escape held through the whole closing fade: its release comes while the panel shows, when
  // the game takes no input. The next game must not take it for held.
  await game.page.keyboard.down('Escape');
  // The pictures of the closing fade until the panel shows.
  const panel = game.page.locator('#game-over');
  const brightness = [];
  while (!(await panel.isVisible())) {
    const picture = await web.canvasPicture(game.page);
    if (picture.png.length > 0) {
      const [look] = await web.comparePictures(game.page, picture.png, shown, [[0, 0, 800, 600]]);
      brightness.push(Math.round(look.brightnessA / look.brightnessB * 100));
    }
  }
  console.log('closing fade, brightness in % of the table: ' + brightness.join(' '));
  assert.ok(brightness.length >= 2 && brightness[brightness.length - 1] < 30,
    'the picture darkened before the panel: ' + brightness.join(' '));
  assert.equal(await game.page.getByRole('button', {name: 'Zagraj jeszcze raz'}).count(), 1);
  await game.page.keyboard.up('Escape');

  // Another game in the same page: nothing loaded again, nothing from the server, the settings
  // as a game starts with them. Then the title, and a new deal from a click.
  await game.page.evaluate(() => { window.pageOfTheFirstGame = true; });
  const sentBefore = site.sent.files.length;
  await game.page.getByRole('button', {name: 'Zagraj jeszcze raz'}).click();
  await panel.waitFor({state: 'hidden'});
  const again = await throughTitleToDeal(game);
  assert.equal(new Set(again.deal).size, 20);
  // Its title is the first game's, pixel for pixel, around the fan of cards drawn at random.
  const aroundTheFan = [[0, 0, 800, 350], [0, 350, 90, 250], [712, 350, 88, 250], [0, 500, 800, 100]];
  const titles = await web.comparePictures(game.page, firstTitle, game.title, aroundTheFan);
  assert.deepEqual(titles.map((difference) => difference.maxDifference), [0, 0, 0, 0],
                   "the second game's title against the first's: " + JSON.stringify(titles));
  assert.ok(again.deal.every((face) => face < 32), 'the new game deals from 32 cards again: ' + again.deal);
  assert.equal(await game.page.evaluate(() => window.pageOfTheFirstGame), true, 'the page was not loaded again');
  assert.deepEqual(site.sent.files.slice(sentBefore), [], 'nothing loaded from the server for the new game');

  // And out again through the exit button of the table.
  await web.click(game.page, again.controls.dealOk);
  const nextTable = await web.waitForScreen(game.page, (v) => v.tableIdle, 'the grid');
  await web.click(game.page, nextTable.controls.exit);
  await panel.waitFor({state: 'visible', timeout: web.hangTimeout});
  assertNoConsoleErrors(game);
  await game.context.close();
});

test("the canvas shows the native game's pictures of the title, the dealing wait and the table", async function () {
  const native = fs.mkdtempSync(path.join(web.scratch, 'native-'));
  execFileSync(web.webScreens, ['native', native], {stdio: 'inherit'});
  const game = await web.openGame(browser, site.url);
  const title = await web.titleAtRest(game.page);
  const dealt = await throughTitleToDeal(game);
  const dealing = fs.readFileSync(dealt.file);
  await web.click(game.page, dealt.controls.dealOk);
  await web.waitForScreen(game.page, (v) => v.tableIdle, 'the grid');
  await game.page.mouse.move(0, 0);  // off every control, so that no highlight shows
  const table = await web.waitForSteadyPicture(game.page, 250);

  // What every run shows alike (the cards are dealt at random): the title's logo and texts, the
  // dealing wait's and the table's headings, the dealing wait's button, the table's menu and row
  // boxes, the deck pile. Per region, the
  // most a channel may differ, and the share of pixels that may differ more. Software WebGL
  // rounds its blending a little differently from the native renderer: a few levels, more where
  // a picture is built of many translucent layers (the heading fades in over twenty). The logo is
  // drawn wider than the sheet has it, without smoothing: at a few columns the two renderers
  // take the sheet's neighbouring column.
  const screens = [
    ['title', title, 'title.png', [[0, 0, 800, 140, 5, 0], [0, 140, 800, 55, 5, 0.005], [0, 195, 800, 150, 5, 0]]],
    ['dealing wait', dealing, 'dealing.png', [[0, 0, 800, 60, 13, 0], [640, 505, 160, 95, 5, 0], [0, 440, 140, 160, 5, 0]]],
    ['table', table, 'table.png', [[0, 0, 800, 60, 13, 0], [600, 60, 200, 540, 5, 0], [0, 440, 140, 160, 5, 0]]]
  ];
  const failures = [];
  for (const [name, webPicture, nativeFile, regions] of screens) {
    const nativePicture = fs.readFileSync(path.join(native, nativeFile));
    fs.writeFileSync(path.join(native, 'web-' + nativeFile), webPicture);
    for (const [x, y, w, h, bound, share] of regions) {
      const [difference] = await web.comparePictures(game.page, webPicture, nativePicture, [[x, y, w, h]], bound);
      const where = name + ' ' + JSON.stringify([x, y, w, h]);
      console.log(where + ': largest difference ' + difference.maxDifference + ', ' + difference.beyond +
                  ' pixels beyond ' + bound + ' (' + JSON.stringify(difference.at) + ': x, y, web, native)');
      if (difference.beyond > share * w * h) failures.push(where + ': ' + difference.beyond + ' pixels beyond ' + bound);
    }
  }
  assert.deepEqual(failures, [], 'regions further from the native picture than they may be');
  assertNoConsoleErrors(game);
  await game.context.close();
});

// The page's own full-screen button never lies over the picture, every part of which answers a
// click on the title and most of it on the table: in a window of the picture's own shape (an iPad
// held sideways, an 800 x 600 window), where it would have covered "Koniec", the picture makes
// room for it; in a wider or taller one it sits in the bar beside or below. Each time the canvas
// has the screen's pixels.
test('the full-screen button never lies over the picture, in a window of its shape or any other', async function () {
  const windows = [
    {name: 'an iPad held sideways', viewport: {width: 1024, height: 768}, deviceScaleFactor: 2},
    {name: 'an 800 x 600 window', viewport: {width: 800, height: 600}, deviceScaleFactor: 1},
    {name: 'a wider window', viewport: web.desktopViewport, deviceScaleFactor: 1},
    {name: 'a taller window', viewport: {width: 800, height: 900}, deviceScaleFactor: 1.5}
  ];
  for (const {name, viewport, deviceScaleFactor} of windows) {
    const context = await browser.newContext({viewport, deviceScaleFactor, hasTouch: true});
    const game = await web.openGame(browser, site.url, {context});
    const [canvas, button] = await Promise.all(['#canvas', '#fullscreen'].map((id) => game.page.locator(id).boundingBox()));
    const apart = button.x >= canvas.x + canvas.width || button.y >= canvas.y + canvas.height ||
                  button.x + button.width <= canvas.x || button.y + button.height <= canvas.y;
    console.log(name + ': picture ' + canvas.width.toFixed(1) + ' x ' + canvas.height.toFixed(1) + ' at ' +
                canvas.x.toFixed(1) + ', ' + canvas.y.toFixed(1) + '; button at ' + button.x.toFixed(1) + ', ' +
                button.y.toFixed(1));
    assert.ok(apart, name + ': the button lies over the picture: ' + JSON.stringify({canvas, button}));
    const pixels = await game.page.evaluate(() => [document.getElementById('canvas').width, devicePixelRatio]);
    assert.ok(Math.abs(pixels[0] - canvas.width * pixels[1]) < 1, name + ': the screen\'s pixels: ' + pixels);
    assertNoConsoleErrors(game);
    await context.close();
  }
});

// A tab the browser hides gets its timers slowed to one a second or less: to the game, a rest
// that ends far too late, as when the page is held busy. The deal must go on at its own pace
// afterwards, every card still flying, not rush through what it missed.
test('after the page is held up for two seconds in the middle of the deal, the deal goes on at its pace', async function () {
  const context = await browser.newContext({viewport: web.desktopViewport});
  await context.addInitScript(function () {
    window.addEventListener('DOMContentLoaded', function () { window.Module.gameRests = []; });
  });
  const game = await web.openGame(browser, site.url, {context});
  await web.waitForSteadyPicture(game.page, 250);
  const since = await game.page.evaluate(() => window.Module.gameRests.length);
  await web.click(game.page, [400, 300]);
  await game.page.waitForFunction(function (since) {
    return window.Module.gameRests.slice(since).reduce((sum, [, seconds]) => sum + seconds, 0) >= 0.5;
  }, since, {polling: 20, timeout: web.hangTimeout});
  const heldUntil = await game.page.evaluate(function () {
    const end = performance.now() + 2000;
    while (performance.now() < end) { /* the page held busy, its timers late */ }
    return performance.now();
  });
  await web.waitForAnimationOver(game.page, since);  // the end of the deal
  const dealt = await web.waitForScreen(game.page, (v) => v.dealingWait && v.deal.every((face) => face >= 0), 'the dealt pairs');
  assert.equal(new Set(dealt.deal).size, 20);

  const after = (await game.page.evaluate(() => window.Module.gameRests)).filter(([at]) => at >= heldUntil);
  const asked = after.slice(0, -1).reduce((sum, [, seconds]) => sum + seconds, 0);
  const took = (after[after.length - 1][0] - after[0][0]) / 1000;
  console.log('after the hold: ' + after.length + ' rests, ' + asked.toFixed(2) + ' s asked, ' + took.toFixed(2) + ' s taken');
  assert.ok(asked >= 1, 'the deal still had a good part to go after the hold: ' + asked.toFixed(2) + ' s of rests');
  assert.ok(took >= 0.95 * asked, 'the rest of the deal kept its pace: ' + took.toFixed(2) + ' s for ' + asked.toFixed(2) + ' s of rests');
  assertNoConsoleErrors(game);
  await context.close();
});

// The card flights flip about 330 times a second; a screen shows 60. Every picture the canvas gets
// is work for the browser's GPU process, so the game shows it one at most per display frame: the
// latest frame flipped. A picture reaches the canvas when the game draws on the canvas's own
// framebuffer (WebGL's null one) instead of its back buffer's.
test('the deal gives the canvas at most one picture per display frame, and ends on the dealt pairs', async function () {
  const context = await browser.newContext({viewport: web.desktopViewport});
  await context.addInitScript(function () {
    window.addEventListener('DOMContentLoaded', function () { window.Module.gameRests = []; });
    window.pictures = {shown: 0, displayFrames: 0};
    const bind = WebGLRenderingContext.prototype.bindFramebuffer;
    WebGLRenderingContext.prototype.bindFramebuffer = function (target, framebuffer) {
      if (framebuffer === null) window.pictures.shown++;
      return bind.call(this, target, framebuffer);
    };
    const count = function () {
      window.pictures.displayFrames++;
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  });
  const game = await web.openGame(browser, site.url, {context});
  await web.waitForSteadyPicture(game.page, 250);
  const since = await game.page.evaluate(() => window.Module.gameRests.length);
  const before = await game.page.evaluate(() => Object.assign({}, window.pictures));
  await web.click(game.page, [400, 300]);
  await web.waitForAnimationOver(game.page, since);
  const after = await game.page.evaluate(() => Object.assign({}, window.pictures));
  const flips = (await game.page.evaluate(() => window.Module.gameRests.length)) - since;
  const shown = after.shown - before.shown;
  const displayFrames = after.displayFrames - before.displayFrames;
  console.log('the deal: ' + flips + ' frames flipped, ' + shown + ' pictures shown, ' + displayFrames + ' display frames');
  assert.ok(shown >= 1, 'the deal was shown');
  assert.ok(shown <= displayFrames + 1, shown + ' pictures in ' + displayFrames + ' display frames');
  const dealt = await web.waitForScreen(game.page, (v) => v.dealingWait && v.deal.every((face) => face >= 0), 'the dealt pairs');
  assert.equal(new Set(dealt.deal).size, 20);
  assertNoConsoleErrors(game);
  await context.close();
});

test('after the first visit the trick plays with the server stopped', async function () {
  const own = await web.serve(web.siteFolder, web.sitePath);
  const context = await browser.newContext({viewport: web.desktopViewport});
  try {
    const first = await web.openGame(browser, own.url, {context});
    // Ready: installed, every file of the site in its cache.
    await first.page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await own.stop();
    await first.page.close();

    const offline = await web.openGame(browser, own.url, {context});
    const dealt = await throughTitleToDeal(offline);
    assert.equal(new Set(dealt.deal).size, 20);
    assertNoConsoleErrors(offline);
  } finally {
    await context.close();
  }
});

// The canvas's lit pixels, as the page would show them (none while the WebGL context is lost).
async function litPixels(page) {
  return page.evaluate(function () {
    const copy = document.createElement('canvas');
    copy.width = 800;
    copy.height = 600;
    const context = copy.getContext('2d');
    context.drawImage(document.getElementById('canvas'), 0, 0);
    const pixels = context.getImageData(0, 0, 800, 600).data;
    let lit = 0;
    for (let i = 0; i < pixels.length; i += 4) lit += pixels[i] || pixels[i + 1] || pixels[i + 2] ? 1 : 0;
    return lit;
  });
}

// The browser takes the WebGL context away (a GPU process reset, a phone taking graphics memory
// back), as WEBGL_lose_context does, and gives it back: the game remakes every picture it keeps on
// the GPU and shows the screen it is on, and the trick goes on, in the same page. On the title its
// hold is still running (the title shows again, then the deal comes after a click); in the middle
// of the deal the cards go on flying (the dealt pairs come whole).
const losses = [
  ['on the title', async function () {}, throughTitleToDeal],
  ['in the middle of the deal', async function (game) {
    await web.click(game.page, [400, 300]);
    await game.page.waitForFunction(function () {
      return window.Module.gameRests.reduce((sum, [, seconds]) => sum + seconds, 0) >= 0.5;
    }, null, {polling: 20, timeout: web.hangTimeout});
  }, (game) => web.waitForScreen(game.page, (v) => v.dealingWait && v.deal.every((face) => face >= 0), 'the dealt pairs')]
];
for (const [when, reach, toDeal] of losses) {
  test('the WebGL context lost ' + when + ': a word in Polish while it is away, then the picture back and the trick going on', async function () {
    const context = await browser.newContext({viewport: web.desktopViewport});
    await context.addInitScript(function () {
      window.addEventListener('DOMContentLoaded', function () { window.Module.gameRests = []; });
    });
    const game = await web.openGame(browser, site.url, {context});
    await web.waitForSteadyPicture(game.page, 250);
    await reach(game);
    await game.page.evaluate(function () {
      window.pageOfTheLoss = true;
      window.loseContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    const restoring = game.page.locator('#restoring');
    await restoring.waitFor({state: 'visible', timeout: web.hangTimeout});
    assert.match(await restoring.innerText(), /Przywracanie obrazu…/);
    assert.equal(await litPixels(game.page), 0, 'the picture is gone while the context is away');

    await game.page.evaluate(() => window.loseContext.restoreContext());
    await restoring.waitFor({state: 'hidden', timeout: web.hangTimeout});
    await web.waitForAnswer(game.page, async () => {
      const copy = document.createElement('canvas');
      copy.width = 800;
      copy.height = 600;
      copy.getContext('2d').drawImage(document.getElementById('canvas'), 0, 0);
      return copy.getContext('2d').getImageData(0, 0, 800, 600).data.some((value, i) => i % 4 !== 3 && value > 0);
    }, null, 'the picture back');
    const dealt = await toDeal(game);
    assert.equal(new Set(dealt.deal).size, 20);
    assert.equal(await game.page.evaluate(() => window.pageOfTheLoss), true, 'the same page, not loaded again');
    assertNoConsoleErrors(game);
    await context.close();
  });
}
