// The page as a site (scripts/build-web.sh --site), served by a static server on 127.0.0.1 to
// the system's Chromium: its manifest and icon, its service worker, and with the network cut
// and the server gone, the page reloaded from the worker's cache and a table run.
// ANALIZATOR_SITE names the site's folder, ANALIZATOR_CLI the command line; CHROMIUM the
// browser (default: chromium on PATH).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

const site = resolve(process.env.ANALIZATOR_SITE || 'build-web/site');
const cli = resolve(process.env.ANALIZATOR_CLI || 'build/cli/analizator-cli');
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.svg': 'image/svg+xml',
    '.webmanifest': 'application/manifest+json' };

let server;
let origin;
let profile;
let context;
let page;

before(async () => {
    // A static host: the folder's files as they are, nothing else.
    server = createServer((request, response) => {
        const path = new URL(request.url, 'http://host').pathname;
        const name = path.endsWith('/') ? path + 'index.html' : path;
        try {
            const body = readFileSync(join(site, decodeURIComponent(name).replace(/\.\.+/g, '')));
            response.writeHead(200, { 'Content-Type': types[extname(name)] || 'application/octet-stream' });
            response.end(body);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    origin = `http://127.0.0.1:${server.address().port}`;
    const chromiumPath = process.env.CHROMIUM
        || execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'];
    if (process.getuid && process.getuid() === 0) {
        args.push('--no-sandbox');
    }
    profile = mkdtempSync(join(tmpdir(), 'analizator-site-'));
    context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, args, headless: true });
    page = context.pages()[0] || await context.newPage();
});

after(async () => {
    await context?.close();
    server?.closeAllConnections?.();
    server?.close();
    rmSync(profile, { recursive: true, force: true });
});

async function rowsOf(expression) {
    await page.getByRole('textbox', { name: 'Wyrażenie:' }).fill(expression);
    await page.getByRole('textbox', { name: 'Wyrażenie:' }).press('Enter');
    await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') !== 'true');
    return page.getByRole('listbox', { name: 'Rezultat:' }).getByRole('option').allTextContents();
}

const expected = () => spawnSync(cli, ['ab+c'], { encoding: 'utf8' }).stdout.trimEnd().split('\n');

describe('the site', () => {
    test('names its manifest with the Polish name and an icon the host serves', async () => {
        await page.goto(origin + '/');
        await page.waitForSelector('html[data-ready=true]');
        const href = await page.locator('link[rel=manifest]').getAttribute('href');
        const manifest = await (await page.request.get(new URL(href, origin + '/').href)).json();
        assert.equal(manifest.name, 'Analizator wyrażeń logicznych');
        assert.equal(manifest.lang, 'pl');
        assert.equal(manifest.display, 'standalone');
        assert.ok(manifest.icons.length > 0);
        for (const icon of manifest.icons) {
            const response = await page.request.get(new URL(icon.src, origin + '/').href);
            assert.equal(response.status(), 200, icon.src);
            assert.match((await response.text()), /^<svg/);
        }
        assert.deepEqual(await rowsOf('ab+c'), expected());
    });

    test('opens and runs a table with the network cut, from its service worker', async () => {
        await page.goto(origin + '/');
        await page.waitForSelector('html[data-ready=true]');
        const state = await page.evaluate(async () => (await navigator.serviceWorker.ready).active.state);
        assert.equal(state, 'activated');
        // Both: the browser told it is offline, and the host gone, so nothing can answer but
        // the worker's cache.
        await context.setOffline(true);
        server.closeAllConnections();
        await new Promise((done) => server.close(done));
        server = undefined;
        assert.equal(await page.evaluate(() => fetch('/nothing-cached').then(() => 'answered', () => 'failed')),
            'failed');
        await page.reload();
        await page.waitForSelector('html[data-ready=true]');
        assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
        assert.deepEqual(await rowsOf('ab+c'), expected());
        // A link too, as an installed app opens one.
        await page.goto(origin + '/#w=a%5Eb');
        await page.waitForSelector('html[data-ready=true]');
        await page.waitForFunction(() => document.querySelectorAll('#ListBox1 [role=option]:not([hidden])').length === 4);
        assert.deepEqual(await page.getByRole('listbox', { name: 'Rezultat:' }).getByRole('option').allTextContents(),
            ['00 || 0', '10 || 1', '01 || 1', '11 || 0']);
    });
});
