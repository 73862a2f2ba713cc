// A static server for the site on 127.0.0.1, as any static host would serve it: the files of a
// folder under a sub-path, with their types, gzip when the browser asks for it, and a way to stop.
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

// Every file under folder, as {body, packed (gzip)} by its full path.
function readSite(folder, files = new Map()) {
  for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory()) {
      readSite(file, files);
    } else if (entry.isFile()) {
      const body = fs.readFileSync(file);
      files.set(file, {body, packed: zlib.gzipSync(body, {level: 9})});
    }
  }
  return files;
}

// Serves root under prefix (e.g. '/gry/magiczne-pary/'); resolves to {url, stop, bytesSent}.
function serve(root, prefix) {
  const sent = {bytes: 0, gzipBytes: 0, files: []};
  const site = readSite(path.resolve(root));
  const server = http.createServer(function (request, response) {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (!url.pathname.startsWith(prefix)) {
      response.writeHead(404);
      response.end();
      return;
    }
    let relative = decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html';
    if (relative.endsWith('/')) relative += 'index.html';
    const file = path.join(path.resolve(root), relative);
    const stored = site.get(file);
    if (!stored) {
      response.writeHead(404);
      response.end();
      return;
    }
    const {body, packed} = stored;
    sent.files.push(relative);
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache'};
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
        stop: function () {
          for (const socket of sockets) socket.destroy();
          return new Promise(function (done) { server.close(function () { done(); }); });
        }
      });
    });
  });
}

module.exports = {serve};
