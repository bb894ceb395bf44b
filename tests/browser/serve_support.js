// Starts folioview --serve on a free port for the tests and stops it again.
'use strict';
const net = require('net');
const { spawn } = require('child_process');

// A port that nothing listens on now: the system's pick for a socket that is then closed.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Runs folioview with args and --port=PORT in dir; resolves once it prints its address. A port
// that another program takes between the pick and the start is given up for another.
async function startServer(folioview, dir, args) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await startOnce(folioview, dir, args, await freePort());
    } catch (e) {
      if (attempt === 5 || !/is in use/.test(e.message)) throw e;
    }
  }
}

async function startOnce(folioview, dir, args, port) {
  const child = spawn(folioview, [...args, '--port=' + port], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no address printed: ' + output)), 10000);
    child.stdout.on('data', (d) => {
      output += d;
      if (output.includes('http://127.0.0.1:' + port + '/')) { clearTimeout(timer); resolve(); }
    });
    child.stderr.on('data', (d) => { output += d; });
    exited.then(() => { clearTimeout(timer); reject(new Error('folioview ended: ' + output)); });
  });
  return { child, port, url: 'http://127.0.0.1:' + port + '/', exited, output: () => output };
}

// Sends SIGTERM; resolves with how the server ended.
function stopServer(server) {
  server.child.kill('SIGTERM');
  return server.exited;
}

module.exports = { freePort, startServer, stopServer };
