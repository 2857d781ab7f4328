// The page's figures in headless Chromium, each beside the command line's in the same run:
// the file's size, the time to a focused field, the benchmark tables' last row after Enter,
// Esc and a new run during a long run, a 4 MiB paste and a copy of 2^20 rows, the tab's
// memory for 2^24 compiled rows, and the page thread's longest task meanwhile.
// Usage: node bench/WebBench.mjs PAGE CLI (from bench/web.sh).
import { spawnSync } from 'node:child_process';
import { readFileSync, statSync, mkdtempSync, rmSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const root = resolve(new URL('..', import.meta.url).pathname);
const { chromium } = await import(pathToFileURL(join(root, 'tests/web/node_modules/playwright-core/index.mjs')).href);

const [pagePath, cliPath] = process.argv.slice(2).map((p) => resolve(p));
const bench = '(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x';
const runs = 3;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// The first core of this process's affinity mask: the page makes a table on one thread.
const firstCore = spawnSync('sh', ['-c', 'taskset -pc $$ | sed "s/.*: *//; s/[-,].*//"']).stdout.toString().trim();

function cliSeconds(expression, oneCore) {
    const times = [];
    for (let i = 0; i < runs; i++) {
        const t0 = process.hrtime.bigint();
        const pin = oneCore ? `taskset -c ${firstCore} ` : '';
        const result = spawnSync('sh', ['-c', pin + '"$0" "$1" >/dev/null', cliPath, expression]);
        if (result.status !== 0) {
            throw new Error('analizator-cli failed');
        }
        times.push(Number(process.hrtime.bigint() - t0) / 1e9);
    }
    return median(times);
}

// Proportional set size of the browser's renderer processes (the page and its workers).
function rendererBytes(browserPid) {
    const children = new Map();
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) {
            continue;
        }
        try {
            const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
            const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            children.set(Number(name), parent);
        } catch {
            // Gone meanwhile.
        }
    }
    const descends = (pid) => {
        for (let p = pid; p > 1; p = children.get(p) || 0) {
            if (p === browserPid) {
                return true;
            }
        }
        return false;
    };
    let bytes = 0;
    for (const pid of children.keys()) {
        try {
            if (!descends(pid) || !readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) {
                continue;
            }
            const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
            bytes += Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]) * 1024;
        } catch {
            // Gone meanwhile.
        }
    }
    return bytes;
}

const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
if (process.getuid() === 0) {
    args.push('--no-sandbox');
}
const chromiumPath = spawnSync('sh', ['-c', 'command -v chromium']).stdout.toString().trim();
const profile = mkdtempSync(join(tmpdir(), 'analizator-bench-'));
const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, args, headless: true,
    viewport: { width: 900, height: 700 } });
const page = context.pages()[0];
await page.addInitScript(() => {
    window.longestTask = 0;
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
            window.longestTask = Math.max(window.longestTask, entry.duration);
        }
    }).observe({ type: 'longtask', buffered: true });
});
const url = pathToFileURL(pagePath).href;

function ownBrowserPid() {
    // The browser process is the one that playwright started with our profile.
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) {
            continue;
        }
        try {
            const cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8');
            if (cmdline.includes(profile) && !cmdline.includes('--type=')) {
                return Number(name);
            }
        } catch {
            // Gone meanwhile.
        }
    }
    return 0;
}

const opens = [];
for (let i = 0; i < runs; i++) {
    await page.goto('about:blank');
    await page.goto(url);
    await page.waitForSelector('html[data-ready=true]');
    opens.push(await page.evaluate(() => ({
        focused: performance.getEntriesByName('analizator-focused')[0].startTime,
        ready: performance.getEntriesByName('analizator-ready')[0].startTime,
        active: document.activeElement.id,
    })));
}

async function lastRowAfterEnter(expression, lastRow) {
    const times = [];
    let longest = 0;
    for (let i = 0; i < runs; i++) {
        await page.evaluate(() => { window.longestTask = 0; });
        await page.locator('#Edit1').fill(expression);
        const t0 = Date.now();
        await page.locator('#Edit1').press('Enter');
        await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') === 'false',
            null, { timeout: 300000 });
        await page.locator('#ListBox1').press('End');
        await page.waitForFunction((row) => {
            const options = [...document.querySelectorAll('#ListBox1 [role=option]:not([hidden])')];
            return options.length > 0 && options[options.length - 1].textContent === row;
        }, lastRow, { timeout: 300000 });
        times.push((Date.now() - t0) / 1000);
        longest = Math.max(longest, await page.evaluate(() => window.longestTask));
    }
    return { seconds: median(times), longest };
}

const expectedLast = spawnSync('sh', ['-c', '"$0" "$1" | tail -1', cliPath, bench]).stdout.toString().trim();
const textLast = spawnSync('sh', ['-c', '"$0" "$1" | tail -1', cliPath, 'a+~~' + bench]).stdout.toString().replace(/\n$/, '');
const pid = ownBrowserPid();
await page.goto('about:blank');
await page.goto(url);
await page.waitForSelector('html[data-ready=true]');
await page.waitForTimeout(500);
const emptyBytes = rendererBytes(pid);
const compiled = await lastRowAfterEnter(bench, expectedLast);
const compiledBytes = rendererBytes(pid);
const text = await lastRowAfterEnter('a+~~' + bench, textLast);

// Esc, and a new run, during a run of 2^24 rows rewritten as text: from the key to the end line
// in the list, and to the new run's first row drawn.
async function duringLongRun(act, done) {
    const times = [];
    let longest = 0;
    for (let i = 0; i < runs; i++) {
        await page.locator('#Edit1').fill('a+~~' + bench);
        await page.locator('#Edit1').press('Enter');
        await page.locator('#ProgressBar1').waitFor();
        await page.evaluate(() => { window.longestTask = 0; });
        const t0 = Date.now();
        await act();
        await page.waitForFunction(done, null, { timeout: 60000 });
        times.push(Date.now() - t0);
        longest = Math.max(longest, await page.evaluate(() => window.longestTask));
    }
    return { ms: median(times), longest };
}
const escape = await duringLongRun(() => page.keyboard.press('Escape'), () => {
    const box = document.getElementById('ListBox1');
    return box.getAttribute('aria-busy') === 'false' &&
        document.getElementById('ProgressBar1').hidden;
});
const newRun = await duringLongRun(async () => {
    await page.locator('#Edit1').press('End');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
}, () => {
    const first = document.querySelector('#ListBox1 [role=option]');
    return first !== null && first.textContent === '000000000000000000000000 || 1';
});

// A paste of 4 MiB into "Wyrażenie:", and a copy of 2^20 rows: the longest task of the page's
// thread from the key to the field holding it, and to the clipboard holding the rows.
await context.grantPermissions(['clipboard-read', 'clipboard-write']);
async function pasteAndCopy() {
    const pastes = [];
    const copies = [];
    const longest = { paste: 0, copy: 0 };
    const text = 'a+'.repeat(2097151) + 'bb';
    for (let i = 0; i < runs; i++) {
        await page.locator('#Edit1').fill('');
        await page.evaluate((t) => navigator.clipboard.writeText(t), text);
        await page.evaluate(() => { window.longestTask = 0; });
        let t0 = Date.now();
        await page.locator('#Edit1').press('Control+V');
        await page.waitForFunction(() => document.getElementById('Edit1').value.length > 0);
        pastes.push(Date.now() - t0);
        longest.paste = Math.max(longest.paste, await page.evaluate(() => window.longestTask));
        await page.locator('#Edit1').press('Control+A');
        await page.keyboard.insertText('abcdefghijklmnopqrst');
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') === 'false');
        await page.evaluate(() => { window.longestTask = 0; });
        t0 = Date.now();
        await page.locator('#ListBox1').press('Control+A');
        await page.keyboard.press('Control+C');
        await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') === 'false',
            null, { timeout: 60000 });
        copies.push(Date.now() - t0);
        longest.copy = Math.max(longest.copy, await page.evaluate(() => window.longestTask));
        if (await page.evaluate(async () => (await navigator.clipboard.readText()).length) !== 27262975) {
            throw new Error('the clipboard does not hold the 2^20 rows');
        }
    }
    return { paste: median(pastes), copy: median(copies), longest };
}
const clipboard = await pasteAndCopy();
await context.close();
rmSync(profile, { recursive: true, force: true });

const cliCompiled = cliSeconds(bench, true);
const cliText = cliSeconds('a+~~' + bench, true);
const cliTextAll = cliSeconds('a+~~' + bench, false);
const size = statSync(pagePath).size;
const mb = (bytes) => (bytes / 1e6).toFixed(1) + ' MB';
console.log('| figure | page | baseline in the same run | target |');
console.log('|---|---|---|---|');
console.log(`| the file | ${(size / 1e6).toFixed(2)} MB | | 2 MB |`);
console.log(`| open to a focused "Wyrażenie:" (median of ${runs}) | ${median(opens.map((o) => o.focused)).toFixed(0)} ms; the core ready ${median(opens.map((o) => o.ready)).toFixed(0)} ms | | 300 ms |`);
console.log(`| 2^24 rows of the benchmark (compiled): Enter to the last row shown (median of ${runs}) | ${compiled.seconds.toFixed(2)} s, longest task ${compiled.longest.toFixed(0)} ms | analizator-cli to /dev/null, one core, ${cliCompiled.toFixed(3)} s | 1.5 s |`);
console.log(`| 2^24 rows rewritten as text (the benchmark after 'a+~~') | ${text.seconds.toFixed(2)} s, longest task ${text.longest.toFixed(0)} ms | analizator-cli to /dev/null, one core, ${cliText.toFixed(3)} s; all cores ${cliTextAll.toFixed(3)} s | |`);
console.log(`| Esc during that run, to the run ended and its progress bar gone (median of ${runs}) | ${escape.ms} ms, longest task ${escape.longest.toFixed(0)} ms | | 100 ms |`);
console.log(`| a new run (the compiled benchmark) during that run, to its first row drawn | ${newRun.ms} ms, longest task ${newRun.longest.toFixed(0)} ms | | |`);
console.log(`| a paste of 4 MiB into "Wyrażenie:", to the field holding it (median of ${runs}) | ${clipboard.paste} ms, longest task ${clipboard.longest.paste.toFixed(0)} ms | | 50 ms task |`);
console.log(`| "Kopiuj wszystko" of 2^20 rows (27 MB), to the clipboard holding them (median of ${runs}) | ${clipboard.copy} ms, longest task ${clipboard.longest.copy.toFixed(0)} ms | | 50 ms task |`);
console.log(`| the tab's memory for 2^24 compiled rows, above the empty page (renderer's Pss) | ${mb(compiledBytes - emptyBytes)} | empty page ${mb(emptyBytes)} | 100 MB |`);
if (opens.some((o) => o.active !== 'Edit1')) {
    console.log('the field was not focused at every opening');
    process.exitCode = 1;
}
