// Keeps every file of the site, so that the trick plays with no network after the first visit, and
// brings a new release in whole. scripts/web-service-worker.sh writes the site's version (a hash
// of its files) and each file with its SHA-256 in place of the markers below; a new version fills
// a cache of its own, and takes over only once every file in it is the one the release names. The
// sheets of the larger art scales are kept only once a page has fetched one: a page downloads only
// the art it shows.
'use strict';

const version = '@SITE_VERSION@';
const siteFiles = [@SITE_FILES@];  // [path, SHA-256 in hex]
const artFiles = [@ART_FILES@];    // the same, kept when fetched
const cacheName = 'magiczne-pary-' + version;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// A file's response if its bytes are the release's, null if not. Past the browser's HTTP cache
// ('reload'), which may hold the last release's copy for as long as the host allowed it.
async function fetchChecked(url, expected) {
  const response = await fetch(new Request(url, {cache: 'reload'}));
  if (!response.ok) return null;
  const bytes = await response.clone().arrayBuffer();
  return (await sha256(bytes)) === expected ? response : null;
}

// A cache between the browser and the host (a proxy, a CDN's edge) may still answer the plain
// address with the last release's copy; an address of this release's own it cannot have kept.
async function fetchRelease([path, expected]) {
  const response = await fetchChecked(path, expected) ||
                   await fetchChecked(path + '?release=' + version, expected);
  if (!response) throw new Error(path + ' is not the file of release ' + version);
  return response;
}

// Every file checked before any is kept. A release that the host does not serve whole yet (still
// being uploaded, or an old copy in its way) fails to install: the pages stay with the release
// they have, and the browser tries again at the next visit.
async function storeRelease() {
  const responses = await Promise.all(siteFiles.map(fetchRelease));
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(siteFiles.map(([path], i) => cache.put(path, responses[i])));
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
}

// A page of the last release keeps being served by its own worker until it goes; the next visit
// gets the new release (the page asks it to take over at once when a visit begins while the old
// one is still in charge: web/page.js).
self.addEventListener('install', function (event) {
  event.waitUntil(storeRelease());
});

self.addEventListener('message', function (event) {
  if (event.data === 'take over') self.skipWaiting();
});

// The pages of the last release have been handed over (by the browser, to this worker): their
// cache goes. A first visit's page, which no worker served, is taken too, so that it counts as
// the installed site's at once.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith('magiczne-pary-') && name !== cacheName;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// A larger sheet of this release, checked and kept; fetched as the page asked for it otherwise.
async function fetchArt(request, cache) {
  const name = new URL(request.url).pathname.split('/').pop();
  const art = artFiles.find(([path]) => path === name);
  if (!art || !request.url.startsWith(self.registration.scope)) return fetch(request);
  const response = await fetchRelease(art).catch(() => null);
  if (!response) return fetch(request);
  await cache.put(art[0], response.clone());
  return response;
}

// The site's own files from the cache, everything else (and anything missing) from the network.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(event.request, {ignoreSearch: true}).then(function (cached) {
      return cached || fetchArt(event.request, cache);
    });
  }));
});
