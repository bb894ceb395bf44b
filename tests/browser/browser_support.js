// Finds Debian's chromium (or $CHROMIUM) and puppeteer-core for a browser check, or ends the check as skipped.
'use strict';
const fs = require('fs');

// Exits 77, which CTest reads as skipped, when either is not installed
// (bash scripts/browser-deps.sh installs both).
function browserOrSkip() {
  const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
  let puppeteer;
  try {
    puppeteer = require('puppeteer-core');
  } catch (e) {
    console.log('skipped: puppeteer-core is not installed (bash scripts/browser-deps.sh)');
    process.exit(77);
  }
  if (!fs.existsSync(chromium)) {
    console.log('skipped: ' + chromium + ' is not installed (bash scripts/browser-deps.sh)');
    process.exit(77);
  }
  return { puppeteer, chromium };
}

module.exports = { browserOrSkip };
