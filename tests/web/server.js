// A static server for the site on 127.0.0.1, as any static host would serve it: the files of a
// folder under a sub-path, with their types, gzip when the browser asks for it, the caching the
// host allows, a new release published at the same address, and a way to stop.
// Each file is compressed once, when the server starts, as hosts keep compressed copies of static
// files: a page's timing is then the page's, not the time this server takes to compress.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8', '.TXT': 'text/plain; charset=utf-8'
};

// Every file under folder, as {body, packed (gzip)} by its path inside it ('licenses/x.txt').
function readSite(folder, files = new Map(), under = '') {
  for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory()) {
      readSite(file, files, under + entry.name + '/');
    } else if (entry.isFile()) {
      const body = fs.readFileSync(file);
      files.set(under + entry.name, {body, packed: zlib.gzipSync(body, {level: 9})});
    }
  }
  return files;
}

// Serves root under prefix (e.g. '/gry/magiczne-pary/'); resolves to {url, sent, publish, stop}.
// Options: cacheControl(file), the Cache-Control header a file is sent with ('no-cache' unless
// told). publish(folder, lag) serves another release at the same address, as a host does once
// it is uploaded; lag.notUploaded names files the host still has the last release's copy of,
// lag.keptByEdge files whose plain address (no query string) a cache between the browser and
// the host (a CDN's edge) still answers with the last release's copy.
function serve(root, prefix, options = {}) {
  const cacheControl = options.cacheControl || (() => 'no-cache');
  const sent = {bytes: 0, gzipBytes: 0, files: [], addresses: []};
  let site = readSite(path.resolve(root));
  let last = site;
  let lag = {notUploaded: [], keptByEdge: []};
  const server = http.createServer(function (request, response) {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (!url.pathname.startsWith(prefix)) {
      response.writeHead(404);
      response.end();
      return;
    }
    let relative = decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html';
    if (relative.endsWith('/')) relative += 'index.html';
    const lagging = lag.notUploaded.includes(relative) || (lag.keptByEdge.includes(relative) && url.search === '');
    const stored = (lagging ? last : site).get(relative);
    if (!stored) {
      response.writeHead(404);
      response.end();
      return;
    }
    const {body, packed} = stored;
    sent.files.push(relative);
    sent.addresses.push(relative + url.search);
    const headers = {'Content-Type': types[path.extname(relative)] || 'application/octet-stream',
                     'Cache-Control': cacheControl(relative)};
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      headers['Content-Encoding'] = 'gzip';
      sent.gzipBytes += packed.length;
      sent.bytes += packed.length;
      response.writeHead(200, headers);
      response.end(packed);
    } else {
      sent.bytes += body.length;
      response.writeHead(200, headers);
      response.end(body);
    }
  });
  const sockets = new Set();
  server.on('connection', function (socket) {
    sockets.add(socket);
    socket.on('close', function () { sockets.delete(socket); });
  });
  return new Promise(function (resolve) {
    server.listen(0, '127.0.0.1', function () {
      resolve({
        url: 'http://127.0.0.1:' + server.address().port + prefix,
        sent: sent,
        publish: function (folder, lagging = {}) {
          last = site;
          site = readSite(path.resolve(folder));
          lag = Object.assign({notUploaded: [], keptByEdge: []}, lagging);
        },
        stop: function () {
          for (const socket of sockets) socket.destroy();
          return new Promise(function (done) { server.close(function () { done(); }); });
        }
      });
    });
  });
}

module.exports = {serve};
