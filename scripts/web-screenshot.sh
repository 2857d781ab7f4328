#!/usr/bin/env bash
# Remakes docs/web.png, the page in headless Chromium as a person leaves it: the table of
# ab+c, two rows selected and the list's menu open (after scripts/build-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -d tests/web/node_modules/playwright-core ]] ||
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
PAGE=$(realpath build-web/analizator.html) OUT=$(realpath -m docs/web.png) node --input-type=module <<'SCRIPT'
import { pathToFileURL } from 'node:url';
const { chromium } = await import(pathToFileURL(process.cwd() + '/tests/web/node_modules/playwright-core/index.mjs').href);
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
if (process.getuid() === 0) {
    args.push('--no-sandbox');
}
const { execSync } = await import('node:child_process');
const browser = await chromium.launch({ executablePath: execSync('command -v chromium').toString().trim(), args });
const page = await browser.newPage({ viewport: { width: 780, height: 520 } });
await page.goto(pathToFileURL(process.env.PAGE).href);
await page.waitForSelector('html[data-ready=true]');
await page.keyboard.type('ab+c');
await page.keyboard.press('Enter');
await page.waitForFunction(() => document.querySelector('#ListBox1 [role=option]')?.textContent === '000 || 0');
await page.locator('#ListBox1').focus();
await page.keyboard.press('ArrowDown');
await page.keyboard.press('ArrowDown');
await page.keyboard.press('ArrowDown');
await page.keyboard.press('Shift+ArrowDown');
await page.keyboard.press('Shift+F10');
await page.getByRole('menuitem', { name: 'Kopiuj', exact: true }).waitFor();
await page.screenshot({ path: process.env.OUT });
await browser.close();
SCRIPT
echo docs/web.png
