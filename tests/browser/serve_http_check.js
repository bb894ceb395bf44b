// Talks HTTP to folioview --serve: who it answers, what it serves, twenty pages following one
// save, a hundred saves in a second ending in the last, a source removed and written again, and
// a clean end on SIGTERM with every connection open.
//
// usage: node serve_http_check.js FOLIOVIEW EXAMPLES_DIR
'use strict';
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const { startServer, stopServer } = require('./serve_support');

const [folioview, examples] = process.argv.slice(2).map((a) => path.resolve(a));
const PATIENCE = 10000;  // ms; nothing is timed, a loaded machine just waits longer

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok' : 'not ok') + ' - ' + what);
  if (!ok) failures++;
}

function get(port, pathName, host, address = '127.0.0.1') {
  return new Promise((resolve, reject) => {
    const request = http.get({ host: address, port, path: pathName, headers: { Host: host, Origin: 'http://evil.example' } },
      (response) => {
        let body = '';
        response.setEncoding('latin1');
        response.on('data', (d) => { body += d; });
        response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
      });
    request.on('error', reject);
  });
}

// An open update stream: the numbers of the events it has had so far.
function listen(port) {
  return new Promise((resolve, reject) => {
    const stream = { events: [], ended: false };
    stream.request = http.get({ host: '127.0.0.1', port, path: '/events', agent: false }, (response) => {
      let pending = '';
      response.setEncoding('utf8');
      response.on('data', (d) => {
        pending += d;
        let end;
        while ((end = pending.indexOf('\n\n')) !== -1) {
          const event = pending.slice(0, end);
          pending = pending.slice(end + 2);
          if (event.startsWith('data: ')) stream.events.push(Number(event.slice(6)));
        }
      });
      response.on('end', () => { stream.ended = true; });
      response.on('error', () => { stream.ended = true; });
      resolve(stream);
    });
    stream.request.on('error', (e) => { stream.ended = true; reject(e); });
  });
}

async function until(condition) {
  const end = Date.now() + PATIENCE;
  while (!condition()) {
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, 20));
  }
  return true;
}

// As until, for a condition that must ask the server: one question at a time.
async function untilFetched(condition) {
  const end = Date.now() + PATIENCE;
  while (!(await condition())) {
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, 20));
  }
  return true;
}

function portIsFree(port) {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
}

// Whether a socket can listen on ::1 here.
function hasIpv6Loopback() {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(false));
    probe.listen(0, '::1', () => probe.close(() => resolve(true)));
  });
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'folioview-http-'));
  const source = path.join(dir, 'tour.txt');
  fs.copyFileSync(path.join(examples, 'tour.txt'), source);
  const server = await startServer(folioview, dir, ['--serve', 'tour.txt', '-q']);
  const port = server.port;
  try {
    const hosts = [
      ['127.0.0.1:' + port, 200], ['localhost:' + port, 200], ['[::1]:' + port, 200],
      ['evil.example:' + port, 403], ['localhost:' + (port + 1), 403], ['127.0.0.1', 403],
    ];
    for (const [host, status] of hosts) {
      const answer = await get(port, '/', host);
      check(answer.status === status, 'Host ' + host + ' gets ' + status + ' (' + answer.status + ')');
      check(!Object.keys(answer.headers).some((h) => h.startsWith('access-control-')),
        'Host ' + host + ': no CORS permission');
    }
    for (const pathName of ['/tour.txt', '/../tour.txt', '/%2e%2e/tour.txt', '/etc/passwd', '/index.html', '/events/x']) {
      const answer = await get(port, pathName, '127.0.0.1:' + port);
      check(answer.status === 404 && !answer.body.includes('POPWINDOW'), pathName + ' is 404 (' + answer.status + ')');
    }
    // The IPv6 loopback address is served too, where this system has one.
    if (await hasIpv6Loopback()) {
      const answer = await get(port, '/', '[::1]:' + port, '::1');
      check(answer.status === 200 && answer.body.includes('<body data-live="1">'), 'the page is served on [::1] too');
    } else {
      console.log('ok - # skip: no IPv6 loopback address here');
    }
    const page = await get(port, '/', 'localhost:' + port);
    check(/^text\/html/.test(page.headers['content-type']) && page.body.includes('<body data-live="1">'),
      'the page is the live preview');

    const streams = await Promise.all(Array.from({ length: 20 }, () => listen(port)));
    check(await until(() => streams.every((s) => s.events.length === 1)), 'twenty pages have the first state');
    const first = streams[0].events[0];
    fs.appendFileSync(source, '\nLABEL late\n  X 1\n  Y 150\n  TEXT "late"\n  PAGES 1\n');
    check(await until(() => streams.every((s) => s.events.includes(first + 1))), 'all twenty get the update');

    // A hundred saves in a second: the last one is what the page ends up showing.
    const base = fs.readFileSync(source, 'latin1');
    for (let k = 0; k < 100; k++) {
      fs.writeFileSync(source, base + '\nLABEL burst\n  X 1\n  Y 140\n  TEXT "burst ' + k + '"\n  PAGES 1\n', 'latin1');
      await new Promise((r) => setTimeout(r, 10));
    }
    const newest = async (text) => (await get(port, '/', '127.0.0.1:' + port)).body.includes(text);
    check(await untilFetched(() => newest('burst 99')), 'a hundred saves end in the last');

    // A source removed: the reason shows over the last drawing; written again, the drawing follows.
    fs.rmSync(source);
    check(await untilFetched(() => newest('Error: Can&#39;t read file tour.txt')) && (await newest('burst 99')),
      'a removed source keeps its last drawing under the reason');
    fs.writeFileSync(source, base, 'latin1');
    check(await untilFetched(async () => !(await newest('burst 99'))), 'the source written again is drawn');

    const ended = await stopServer(server);
    check(ended.signal === 'SIGTERM' || ended.code === 0, 'SIGTERM ends the server (' + JSON.stringify(ended) + ')');
    check(await until(() => streams.every((s) => s.ended)), 'every update stream is closed');
    check(await portIsFree(port), 'the port is free again');
    check(fs.readdirSync(dir).join() === 'tour.txt', 'nothing is left in the folder (' + fs.readdirSync(dir).join() + ')');
  } finally {
    if (server.child.exitCode === null && server.child.signalCode === null) server.child.kill('SIGKILL');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().then(
  () => process.exit(failures ? 1 : 0),
  (e) => { console.log('not ok - ' + (e && e.stack ? e.stack : e)); process.exit(1); });
