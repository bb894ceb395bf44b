// Measures folioview --serve's save-to-redraw time: from writing the source to the open page
// showing the change (its parts swapped in and the next frame drawn), in Debian's chromium.
//
// Each run writes the source whole with one LABEL's text changed, as an editor saves; the page
// marks when the update is in and a frame has been drawn after it. Prints the median, least and
// most of RUNS runs in milliseconds as one line: "NAME: median M ms (min A, max B, RUNS runs)".
//
// usage: node preview_latency.js FOLIOVIEW SOURCE NAME [RUNS]
// Exits 77 when chromium or puppeteer-core is not installed (scripts/browser-deps.sh).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const browserTests = path.join(__dirname, '..', 'tests', 'browser');
const { startServer, stopServer } = require(path.join(browserTests, 'serve_support'));

const [folioview, sourcePath, name, runsText] = process.argv.slice(2);
const runs = Number(runsText || 10);
const { puppeteer, chromium } = require(path.join(browserTests, 'browser_support')).browserOrSkip();

// The source with one more LABEL on page 1, whose text names the run (without an ID: a large
// folio may have named all it can).
function edited(text, run) {
  return text + '\nLABEL\n  X 2\n  Y 150\n  TEXT "save ' + run + '"\n  PAGES 1\n';
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'folioview-latency-'));
  const source = path.join(dir, path.basename(sourcePath));
  const original = fs.readFileSync(sourcePath, 'latin1');
  fs.writeFileSync(source, edited(original, 0), 'latin1');
  const server = await startServer(path.resolve(folioview), dir, ['--serve', path.basename(source), '-q']);
  const args = ['--headless=new'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, args, protocolTimeout: 600000 });
  const times = [];
  try {
    const page = await browser.newPage();
    await page.goto(server.url, { waitUntil: 'load', timeout: 120000 });
    // Each update's arrival, stamped on the wall clock once the next frame is drawn.
    await page.evaluate(() => {
      window.redrawn = {};
      new MutationObserver(() => {
        const version = document.body.getAttribute('data-live');
        requestAnimationFrame(() => setTimeout(() => {
          window.redrawn[version] = performance.timeOrigin + performance.now();
        }, 0));
      }).observe(document.body, { attributes: true, attributeFilter: ['data-live'] });
    });
    // A large page goes on laying itself out after its load event: the first save waits for it.
    await new Promise((r) => setTimeout(r, 3000));
    for (let run = 1; run <= runs; run++) {
      const before = Number(await page.evaluate(() => document.body.getAttribute('data-live')));
      const saved = Date.now();
      fs.writeFileSync(source, edited(original, run), 'latin1');
      const drawn = await page.waitForFunction((v) => {
        const done = Object.keys(window.redrawn).map(Number).filter((k) => k > v);
        return done.length ? window.redrawn[Math.max(...done)] : 0;
      }, { timeout: 120000, polling: 5 }, before);
      times.push((await drawn.jsonValue()) - saved);
      const shown = await page.evaluate((t) => Array.from(document.querySelectorAll('svg[data-page="1"] text'),
        (e) => e.textContent).includes(t), 'save ' + run);
      if (!shown) throw new Error('run ' + run + ': the page does not show the change');
      await new Promise((r) => setTimeout(r, 300));  // the page at rest before the next save
    }
  } finally {
    await browser.close();
    await stopServer(server);
    fs.rmSync(dir, { recursive: true, force: true });
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(name + ': median ' + Math.round(median) + ' ms (min ' + Math.round(times[0]) + ', max ' +
    Math.round(times[times.length - 1]) + ', ' + times.length + ' runs)');
}

main().catch((e) => { console.error(e); process.exit(1); });
