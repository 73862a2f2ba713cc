// A new release of the site reaching a visitor who kept the last one (the service worker): on
// hosts that let the browser cache the files, one of them caching the game's script and
// WebAssembly longer than the page, a returning visitor plays the new release at the latest on
// the visit after the one that found it, every file of one release, never a mix; and while the
// host does not serve a release whole (still being uploaded, or a cache in front of it keeping
// the last one's copies), the visitor keeps the last release, whole, until it does.
//   node --test tests/web/    (scripts/test-web.sh builds the site and the judge first)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const web = require('./browser');

const repository = path.resolve(__dirname, '..', '..');
// The files whose release a page is judged by: the page, its script, the game's script, its
// WebAssembly and its data.
const judgedFiles = ['index.html', 'page.js', 'magiczne-pary.js', 'magiczne-pary.wasm', 'magiczne-pary.data'];

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// A release as the built site, its service worker's version and the hash of each judged file.
function release(name, folder) {
  const worker = fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8');
  const version = /const version = '([0-9a-f]+)'/.exec(worker)[1];
  const hashes = new Map(judgedFiles.map((file) => [file, sha256(fs.readFileSync(path.join(folder, file)))]));
  return {name, folder, version, hashes};
}

// A WebAssembly custom section (id 0): a module with one more is still the same game.
function customSection(name, payload) {
  const content = Buffer.concat([Buffer.from([name.length]), Buffer.from(name), Buffer.from(payload)]);
  assert.ok(content.length < 128, 'one byte of length');
  return Buffer.concat([Buffer.from([0, content.length]), content]);
}

// Another release, made from the built site as a new build differs from the last: the page, its
// script, the game's script and its WebAssembly changed, and the service worker written again by
// the build's own script (scripts/web-service-worker.sh).
function nextRelease(name) {
  const folder = path.join(web.scratch, 'release-' + name + '-' + process.pid);
  fs.rmSync(folder, {recursive: true, force: true});
  fs.cpSync(web.siteFolder, folder, {recursive: true});
  fs.appendFileSync(path.join(folder, 'index.html'), '<!-- release ' + name + ' -->\n');
  fs.appendFileSync(path.join(folder, 'page.js'), '// release ' + name + '\n');
  fs.appendFileSync(path.join(folder, 'magiczne-pary.js'), '\n// release ' + name + '\n');
  fs.appendFileSync(path.join(folder, 'magiczne-pary.wasm'), customSection('release', name));
  execFileSync(path.join(repository, 'scripts', 'web-service-worker.sh'), [folder]);
  return release(name, folder);
}

let browser;
let releases;
test.before(async function () {
  browser = await web.launch();
  releases = [release('A', web.siteFolder), nextRelease('B'), nextRelease('C')];
  assert.equal(new Set(releases.map((r) => r.version)).size, 3, 'three versions');
});
test.after(async function () {
  if (browser) await browser.close();
});

// Every judged file a page's document got, as {file, hash}, kept anew for each document the page
// loads.
function watchReleases(page) {
  const watched = {files: []};
  page.on('request', function (request) {
    if (request.isNavigationRequest() && request.frame() === page.mainFrame()) watched.files = [];
  });
  page.on('response', function (response) {
    if (response.frame() !== page.mainFrame()) return;
    const url = new URL(response.url());
    const file = url.pathname.endsWith('/') ? 'index.html' : path.posix.basename(url.pathname);
    if (!judgedFiles.includes(file) || response.status() !== 200) return;
    const files = watched.files;
    files.push(response.body().then((body) => ({file, hash: sha256(body)}),
                                    (error) => ({file, hash: 'unread: ' + error.message})));
  });
  return watched;
}

// A visit: the page opened in the visitor's browser (context) until the game's first picture;
// returns it with the release every judged file came from.
async function visit(context, host) {
  let watched;
  const game = await web.openGame(browser, host.url, {context, beforeLoad: (page) => { watched = watchReleases(page); }});
  game.watched = watched;
  return game;
}

// The one release all of the page's judged files came from; fails on a mix, or a file missing.
// (A file a release did not change is of every release that has it.)
async function releaseShown(game) {
  const files = await Promise.all(game.watched.files);
  const releasesOf = ({file, hash}) => releases.filter((r) => r.hashes.get(file) === hash).map((r) => r.name);
  const described = files.map((got) => got.file + ' of ' + (releasesOf(got).join('/') || 'no release')).sort().join(', ');
  assert.deepEqual([...new Set(files.map((got) => got.file))].sort(), [...judgedFiles].sort(), 'every file: ' + described);
  const whole = releases.filter((r) => files.every((got) => r.hashes.get(got.file) === got.hash));
  assert.equal(whole.length, 1, 'the files of one release: ' + described);
  return whole[0].name;
}

// The service worker's registration as the page sees it, and the site's caches.
async function workers(page) {
  return page.evaluate(async function () {
    const registration = await navigator.serviceWorker.getRegistration();
    const state = (worker) => worker ? worker.state : null;
    return {installing: state(registration.installing), waiting: state(registration.waiting),
            active: state(registration.active), caches: (await caches.keys()).filter((name) => name.startsWith('magiczne-pary-'))};
  });
}

// Waits until the service worker has installed the release: its cache filled, nothing installing.
async function waitForInstalled(page, version) {
  await web.waitForAnswer(page, async function (cacheName) {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration && !registration.installing && (await caches.keys()).includes(cacheName);
  }, 'magiczne-pary-' + version, 'installed ' + version);
}

// Waits until the page shows the game's first picture, through any loading again it does itself.
function waitForGame(page) {
  return web.waitForAnswer(page, () => document.getElementById('loading').hidden, null, 'the game\'s first picture');
}

async function closeVisit(game) {
  assert.deepEqual(game.errors, [], 'console errors');
  await game.page.close();
}

const hosts = [
  ['sends Cache-Control: max-age=3600 with every file', () => 'max-age=3600'],
  ['caches the scripts and the WebAssembly for a year, the page a minute',
   (file) => /\.(js|wasm)$/.test(file) ? 'max-age=31536000, immutable' : 'max-age=60']
];

for (const [what, cacheControl] of hosts) {
  test('on a host that ' + what + ', a returning visitor plays each new release whole by the visit after the one that finds it',
    async function () {
      const [a, b, c] = releases;
      const host = await web.serve(a.folder, web.sitePath, {cacheControl});
      const context = await browser.newContext({viewport: {width: 1000, height: 700}});
      try {
        const first = await visit(context, host);
        assert.equal(await releaseShown(first), 'A');
        await waitForInstalled(first.page, a.version);
        await closeVisit(first);

        // B published: the visit that finds it still plays A, whole; the next one (a new page
        // after the last has gone) plays B.
        host.publish(b.folder);
        const second = await visit(context, host);
        assert.equal(await releaseShown(second), 'A', 'the visit that finds a release keeps the last');
        await waitForInstalled(second.page, b.version);
        await closeVisit(second);
        const third = await visit(context, host);
        assert.equal(await releaseShown(third), 'B');
        await closeVisit(third);

        // C published: the visit that finds it is loaded again (the page makes way before its
        // game starts) and plays C.
        host.publish(c.folder);
        const fourth = await visit(context, host);
        assert.equal(await releaseShown(fourth), 'B');
        await waitForInstalled(fourth.page, c.version);
        await fourth.page.reload();
        await waitForGame(fourth.page);
        assert.equal(await releaseShown(fourth), 'C');
        assert.deepEqual((await workers(fourth.page)).caches, ['magiczne-pary-' + c.version], 'the last releases\' caches gone');
        await closeVisit(fourth);
      } finally {
        await context.close();
        await host.stop();
      }
    });
}

test('a release the host does not serve whole yet is not installed: the visitor keeps the last one, whole, until it is',
  async function () {
    const [a, b] = releases;
    const host = await web.serve(a.folder, web.sitePath);
    const context = await browser.newContext({viewport: {width: 1000, height: 700}});
    try {
      const first = await visit(context, host);
      await waitForInstalled(first.page, a.version);
      await closeVisit(first);

      // B's service worker and page are up, its WebAssembly not yet: at any address it is A's.
      host.publish(b.folder, {notUploaded: ['magiczne-pary.wasm']});
      const asked = host.sent.addresses.length;
      const second = await visit(context, host);
      assert.equal(await releaseShown(second), 'A');
      const retried = 'magiczne-pary.wasm?release=' + b.version;
      for (const until = Date.now() + web.hangTimeout; !host.sent.addresses.slice(asked).includes(retried);) {
        assert.ok(Date.now() < until, 'the worker never asked for ' + retried);
        await second.page.waitForTimeout(100);
      }
      await web.waitForAnswer(second.page, async () => !(await navigator.serviceWorker.getRegistration()).installing, null,
                              'the end of B\'s install');
      assert.deepEqual(await workers(second.page),
                       {installing: null, waiting: null, active: 'activated', caches: ['magiczne-pary-' + a.version]},
                       'B not installed, A kept');
      await closeVisit(second);
      const third = await visit(context, host);
      assert.equal(await releaseShown(third), 'A', 'the last release, whole');

      // Uploaded, but an edge cache still answers the plain addresses of the game's script and
      // WebAssembly with A's copies: the worker takes them from B's own addresses.
      host.publish(b.folder, {keptByEdge: ['magiczne-pary.js', 'magiczne-pary.wasm']});
      await third.page.reload();
      await waitForGame(third.page);
      await waitForInstalled(third.page, b.version);
      await closeVisit(third);
      const fourth = await visit(context, host);
      assert.equal(await releaseShown(fourth), 'B');
      await closeVisit(fourth);
    } finally {
      await context.close();
      await host.stop();
    }
  });
