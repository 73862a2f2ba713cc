// Keeps every file of the site, so that the trick plays with no network after the first visit.
// scripts/build-web.sh writes the site's version (a hash of its files) and the list of its files
// in place of the two markers below; a new version fills a new cache and drops the old ones.
'use strict';

const version = '@SITE_VERSION@';
const siteFiles = [@SITE_FILES@];
// The sheets of the larger art scales: kept once the page has fetched one, as a page downloads
// only the art it shows.
const artFiles = [@ART_FILES@];
const cacheName = 'magiczne-pary-' + version;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(siteFiles);
  }).then(function () {
    return self.skipWaiting();
  }));
});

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

function isArt(request) {
  return request.url.startsWith(self.registration.scope) &&
         artFiles.includes(new URL(request.url).pathname.split('/').pop());
}

// The site's own files from the cache, everything else (and anything missing) from the network;
// a larger sheet fetched is kept for the next time.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(event.request, {ignoreSearch: true}).then(function (cached) {
      if (cached) return cached;
      return fetch(event.request).then(function (response) {
        if (response.ok && isArt(event.request)) cache.put(event.request, response.clone());
        return response;
      });
    });
  }));
});
