// A static server for the site on 127.0.0.1, as any static host would serve it: the files of a
// folder under a sub-path, with their types, gzip when the browser asks for it, and a way to stop.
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

// Serves root under prefix (e.g. '/gry/magiczne-pary/'); resolves to {url, stop, bytesSent}.
function serve(root, prefix) {
  const sent = {bytes: 0, gzipBytes: 0, files: []};
  const server = http.createServer(function (request, response) {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (!url.pathname.startsWith(prefix)) {
      response.writeHead(404);
      response.end();
      return;
    }
    let relative = decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html';
    if (relative.endsWith('/')) relative += 'index.html';
    const file = path.join(root, relative);
    if (!file.startsWith(path.resolve(root)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const body = fs.readFileSync(file);
    sent.files.push(relative);
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache'};
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      const packed = zlib.gzipSync(body, {level: 9});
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
