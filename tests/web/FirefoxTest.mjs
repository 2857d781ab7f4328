// The page in Debian's Firefox ESR, headless, opened from the disk, driven over WebDriver BiDi:
// its rows, keys, menu, save, copy, steps, forms and links against the command line's.
// ANALIZATOR_PAGE names the page, ANALIZATOR_CLI the command line; FIREFOX the browser
// (default: firefox-esr on PATH).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const pageUrl = pathToFileURL(resolve(process.env.ANALIZATOR_PAGE || 'build-web/analizator.html')).href;
const cli = resolve(process.env.ANALIZATOR_CLI || 'build/cli/analizator-cli');

function firefoxPath() {
    return process.env.FIREFOX || execFileSync('sh', ['-c', 'command -v firefox-esr || command -v firefox'])
        .toString().trim();
}

function runCli(args, input) {
    const result = spawnSync(cli, args, { input, encoding: 'utf8', maxBuffer: 1 << 28 });
    return { stdout: result.stdout, stderr: result.stderr, status: result.status };
}

let browser;
let page;
let downloads;

before(async () => {
    downloads = mkdtempSync(join(tmpdir(), 'analizator-firefox-'));
    browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: firefoxPath(),
        headless: true,
        extraPrefsFirefox: {
            // Downloads go straight to the folder, as a person's "save" does, with no dialog.
            'browser.download.folderList': 2,
            'browser.download.dir': downloads,
            'browser.download.useDownloadDir': true,
            'browser.download.always_ask_before_handling_new_types': false,
            'browser.download.start_downloads_in_tmp_dir': false,
            // Firefox grants a page's clipboard read only after a click on its own paste
            // prompt, which a headless browser never shows; this is its switch for tests.
            'dom.events.testing.asyncClipboard': true,
        },
    });
    page = await browser.newPage();
    await page.setViewport({ width: 900, height: 700 });
    await open();
});

after(async () => {
    await browser?.close();
    rmSync(downloads, { recursive: true, force: true });
});

async function open(fragment = '') {
    await page.goto('about:blank');
    await page.goto(pageUrl + fragment);
    await page.waitForSelector('html[data-ready=true]');
}

async function settled() {
    await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') !== 'true');
}

async function fill(id, text) {
    await page.focus('#' + id);
    await page.evaluate((i, t) => {
        const field = document.getElementById(i);
        field.select();
        document.execCommand('insertText', false, t);
        if (t === '') {
            document.execCommand('delete');
        }
    }, id, text);
    assert.equal(await page.$eval('#' + id, (f) => f.value), text);
}

async function setChecked(checked) {
    if (await page.$eval('#CheckBox1', (c) => c.checked) !== checked) {
        await page.click('#CheckBox1');
    }
}

async function analyzeText(expression, variables) {
    await fill('Edit1', expression);
    await setChecked(variables !== undefined);
    if (variables !== undefined) {
        await fill('Edit2', variables);
    }
    await page.focus('#Edit1');
    await page.keyboard.press('Enter');
    await settled();
}

async function visibleLines() {
    await settled();
    return options('#ListBox1');
}

// The options a screen reader has: the list keeps spare ones, hidden, for its next lines.
async function options(within, extra = '') {
    return page.$$eval(`${within} [role=option]:not([hidden])${extra}`, (found) => found.map((o) => o.textContent));
}

async function lineCount() {
    await settled();
    return Number(await page.$eval('#ListBox1 [role=option]:not([hidden])', (o) => o.getAttribute('aria-setsize')));
}

async function chooseFromMenu(name) {
    await page.focus('#ListBox1');
    await page.keyboard.down('Shift');
    await page.keyboard.press('F10');
    await page.keyboard.up('Shift');
    await page.waitForSelector('#Menu1:not([hidden])');
    const items = await page.$$('#Menu1 [role=menuitem]');
    for (const item of items) {
        if (await item.evaluate((e) => e.textContent) === name) {
            await item.click();
            return;
        }
    }
    assert.fail(`no menu entry "${name}"`);
}

// Firefox writes the download into the profile's folder itself; the file is read once it is
// whole there (a partial one carries a .part beside it).
async function saveAs(format, name) {
    const file = join(downloads, name);
    rmSync(file, { force: true });
    await chooseFromMenu('Zapisz jako…');
    await page.select('#SaveFormat', format);
    await page.click('#SaveButton');
    for (let i = 0; i < 200 && (!existsSync(file) || existsSync(file + '.part')
        || readdirSync(downloads).some((f) => f.endsWith('.part'))); i++) {
        await new Promise((r) => setTimeout(r, 50));
    }
    await settled();
    return readFileSync(file, 'utf8');
}

const extensions = { text: 'txt', csv: 'csv', tsv: 'tsv', markdown: 'md', latex: 'tex', json: 'json' };

describe('the page in Firefox', () => {
    test('opens with the focus in "Wyrażenie:" and the window\'s tab order', async () => {
        assert.equal(await page.evaluate(() => document.activeElement.id), 'Edit1');
        const order = [];
        for (let i = 0; i < 4; i++) {
            await page.keyboard.press('Tab');
            order.push(await page.evaluate(() => document.activeElement.id));
        }
        assert.deepEqual(order, ['Button1', 'CheckBox1', 'Edit2', 'ListBox1']);
    });

    for (const item of [{ expression: 'ab+c' }, { expression: '~~a>b' }, { expression: 'żab+c;a^b=c>a' },
        { expression: 'a+b', variables: 'ba' }, { expression: 'abcd0+' }]) {
        test(`rows of "${item.expression}" equal the command line's`, async () => {
            await analyzeText(item.expression, item.variables);
            const args = item.variables !== undefined ? ['--vars', item.variables] : [];
            const expected = runCli([...args, '-'], item.expression + '\n');
            assert.equal(expected.status, 0);
            const shown = await visibleLines();
            assert.ok(shown.length > 0);
            assert.deepEqual(shown, expected.stdout.split('\n').slice(0, shown.length));
        });
    }

    test('every format of "Zapisz jako…" is downloaded as the command line writes it', async () => {
        const expression = 'a*b;a^b|„x”';
        await analyzeText(expression, 'ab');
        for (const [format, extension] of Object.entries(extensions)) {
            const expected = runCli(['--vars', 'ab', '--format', format, '-'], expression + '\n');
            assert.equal(expected.status, 0, format);
            assert.equal(await saveAs(format, `tabela.${extension}`), expected.stdout, format);
        }
    });

    test('error lines are the window\'s', async () => {
        await analyzeText('((a');
        assert.deepEqual(await visibleLines(), ['Nieprawidłowa liczba nawiasów otwierających i zamykająych']);
        await analyzeText('a**b');
        assert.deepEqual(await visibleLines(), ['Dwa operatory obok siebie!']);
    });

    test('Enter in a field and Alt+U run it', async () => {
        await setChecked(false);
        await fill('Edit1', 'a^b');
        await page.keyboard.press('Enter');
        assert.deepEqual(await visibleLines(), ['00 || 0', '10 || 1', '01 || 1', '11 || 0']);
        await fill('Edit1', '~a');
        await page.focus('#Edit2');
        await page.keyboard.down('Alt');
        await page.keyboard.press('u');
        await page.keyboard.up('Alt');
        assert.deepEqual(await visibleLines(), ['0 || 1', '1 || 0']);
    });

    test('Esc stops a long run with the window\'s line', async () => {
        await fill('Edit1', 'a+~~(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x');
        await page.keyboard.press('Enter');
        await page.waitForSelector('#ProgressBar1:not([hidden])');
        const [text, now] = await page.$eval('#ProgressBar1', (e) => [e.textContent, e.getAttribute('aria-valuenow')]);
        assert.equal(text, `${now} z 16777216 wierszy`);
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') === 'false');
        const count = await lineCount();
        assert.ok(count > 1 && count < 16777216, String(count));
        await page.focus('#ListBox1');
        await page.keyboard.press('End');
        assert.equal((await visibleLines()).pop(), `Analiza przerwana po ${count - 1} z 16777216 wierszy.`);
    });

    test('the list\'s keys and Ctrl+A, Ctrl+C to the clipboard', async () => {
        await analyzeText('abcdefghijklmnopqrst');
        await page.focus('#ListBox1');
        await page.keyboard.press('End');
        assert.equal((await visibleLines()).pop(), '11111111111111111111 || 1');
        await page.keyboard.press('Home');
        await page.keyboard.down('Shift');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.up('Shift');
        await settled();
        const selected = await options('#ListBox1', '[aria-selected=true]');
        assert.deepEqual(selected, runCli(['abcdefghijklmnopqrst']).stdout.split('\n').slice(0, 3));
        await analyzeText('ab+c');
        await page.focus('#ListBox1');
        await page.keyboard.down('Control');
        await page.keyboard.press('a');
        await page.keyboard.press('c');
        await page.keyboard.up('Control');
        await settled();
        // Read back by the page's own clipboard API, which the pref above lets through.
        const copied = await page.evaluate(() => navigator.clipboard.readText());
        assert.equal(copied, runCli(['ab+c']).stdout.replace(/\n$/, ''));
    });

    test('"Pokaż kroki" shows the road of the current row', async () => {
        await analyzeText('~~a>b');
        await page.focus('#ListBox1');
        await page.keyboard.press('Home');
        await chooseFromMenu('Pokaż kroki');
        await page.waitForFunction(() => document.querySelectorAll('#RoadList li').length > 0);
        assert.equal(await page.$eval('#RoadTitle', (e) => e.textContent), 'Kroki wiersza 00');
        assert.deepEqual(await options('#RoadList'),
            runCli(['--steps', '00', '~~a>b']).stdout.trimEnd().split('\n'));
        await page.keyboard.press('Escape');
        await page.waitForSelector('#RoadPanel', { hidden: true });
    });

    test('the forms and the Karnaugh map of a four-variable expression', async () => {
        const expression = '~a~b~c+bd+a~bc';
        await analyzeText(expression);
        await chooseFromMenu('Postaci kanoniczne i siatka Karnaugha');
        await page.waitForFunction(() => document.querySelectorAll('#FormsList li').length > 0);
        const expected = runCli(['--forms', expression]).stdout.trimEnd().split('\n');
        const shown = await options('#FormsList');
        assert.deepEqual(shown.slice(0, -2), expected.slice(0, -2));
        assert.deepEqual(shown.slice(-2), [
            'Minimalna postać alternatywna (3 iloczyny, 8 literałów): a~bc+~a~b~c+bd',
            'Minimalna postać koniunkcyjna (3 sumy, 8 literałów): (~a+b+c)(a+b+~c)(~b+d)']);
        const cells = await page.$$eval('#FormsMap svg g[data-row]', (groups) =>
            groups.map((g) => [Number(g.dataset.row), Number(g.dataset.value)]));
        assert.equal(cells.length, 16);
        const minterms = expected[1].replace('Mintermy: ', '').split(', ').map(Number);
        for (const [row, value] of cells) {
            assert.equal(value, minterms.includes(row) ? 1 : 0, `row ${row}`);
        }
        assert.equal((await page.$$('#FormsMap svg g.group')).length, 3);
        await page.keyboard.press('Escape');
        await page.waitForSelector('#FormsPanel', { hidden: true });
    });

    test('a link fills the fields and runs; Back returns to the run before', async () => {
        await open('#' + new URLSearchParams({ w: 'a+b', z: 'ba' }).toString());
        await settled();
        assert.equal(await page.$eval('#Edit1', (f) => f.value), 'a+b');
        assert.equal(await page.$eval('#CheckBox1', (c) => c.checked), true);
        assert.deepEqual(await visibleLines(), runCli(['--vars', 'ba', 'a+b']).stdout.trimEnd().split('\n'));
        await analyzeText('x;y>z');
        assert.equal(new URL(page.url()).hash, '#' + new URLSearchParams({ w: 'x;y>z' }).toString());
        await page.goBack();
        await page.waitForFunction(() => document.getElementById('Edit1').value === 'a+b');
        await settled();
        assert.deepEqual(await visibleLines(), runCli(['--vars', 'ba', 'a+b']).stdout.trimEnd().split('\n'));
    });
});
