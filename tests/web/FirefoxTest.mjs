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

// One evaluate each: every element handle would cost a round trip over BiDi.
async function focus(id) {
    await page.evaluate((i) => document.getElementById(i).focus(), id);
}

async function value(selector, read) {
    return page.evaluate(`(${read})(document.querySelector(${JSON.stringify(selector)}))`);
}

async function settled() {
    // Polled: Firefox runs a headless page's animation frames seldom.
    await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') !== 'true',
        { polling: 10 });
}

async function fill(id, text) {
    await focus(id);
    // The browser's own "select all", then the text in a task of its own, as the Chromium
    // suite's driver fills a field.
    await page.evaluate(() => document.execCommand('selectAll'));
    await page.evaluate((t) => {
        document.execCommand('insertText', false, t);
        if (t === '') {
            document.execCommand('delete');
        }
    }, text);
    // A longer text the field shows only in part, a window around the cursor.
    if (text.length <= 512) {
        assert.equal(await value('#' + id, (f) => f.value), text);
    }
}

async function setChecked(checked) {
    if (await value('#CheckBox1', (c) => c.checked) !== checked) {
        await page.click('#CheckBox1');
    }
}

async function analyzeText(expression, variables) {
    await fill('Edit1', expression);
    await setChecked(variables !== undefined);
    if (variables !== undefined) {
        await fill('Edit2', variables);
    }
    await focus('Edit1');
    await page.keyboard.press('Enter');
    await settled();
}

async function visibleLines() {
    await settled();
    return options('#ListBox1');
}

// The options a screen reader has: the list keeps spare ones, hidden, for its next lines.
async function options(within, extra = '') {
    return page.evaluate((selector) => [...document.querySelectorAll(selector)].map((o) => o.textContent),
        `${within} [role=option]:not([hidden])${extra}`);
}

async function lineCount() {
    await settled();
    return Number(await value('#ListBox1 [role=option]:not([hidden])', (o) => o.getAttribute('aria-setsize')));
}

async function chooseFromMenu(name) {
    await focus('ListBox1');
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

// Expressions over a to d of every operator, parentheses balanced, from a seed: the same
// generator and seed as the Chromium suite's.
function randomExpressions(seed, count) {
    let state = seed;
    const next = (n) => {
        state = (state * 1103515245 + 12345) % 2 ** 31;
        return Math.floor(state / 2 ** 31 * n);
    };
    const pieces = ['a', 'b', 'c', 'd', 'a', 'b', '0', '1', '~', '~', '*', '+', '^', '>', '=',
        '(', ')', '(', ' ', ';', '?', 'ż'];
    const expressions = [];
    for (let i = 0; i < count; i++) {
        let text = '';
        for (let length = 1 + next(16); length > 0; length--) {
            text += pieces[next(pieces.length)];
        }
        const open = text.split('(').length - text.split(')').length;
        text = open > 0 ? text + ')'.repeat(open) : '('.repeat(-open) + text;
        expressions.push(text);
    }
    return expressions;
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

    const tableCases = [
        { expression: 'ab+c' }, { expression: '~~a>b' }, { expression: '1 * 0 + a' }, { expression: 'a?b;c' },
        { expression: '(a;b)c' }, { expression: 'żab+c;a^b=c>a' }, { expression: '(a+b)(c^d)+~(e>f)' },
        { expression: 'a+b', variables: 'ba' }, { expression: 'ab', variables: 'a*' },
        { expression: 'a>b', variables: '' }, { expression: '' }, { expression: 'abcd0+' },
        { expression: 'ecb~c(((f)^))' }, { expression: '~1a=f', variables: 'abcd' },
    ];
    for (const item of tableCases) {
        test(`rows of "${item.expression}"${item.variables !== undefined ? ` over "${item.variables}"` : ''} equal the command line's`, async () => {
            await analyzeText(item.expression, item.variables);
            const args = item.variables !== undefined ? ['--vars', item.variables] : [];
            const expected = runCli([...args, '-'], item.expression + '\n');
            assert.equal(expected.status, 0);
            assert.equal(await saveAs('text', 'tabela.txt'), expected.stdout);
            const shown = await visibleLines();
            assert.ok(shown.length > 0);
            assert.deepEqual(shown, expected.stdout.split('\n').slice(0, shown.length));
        });
    }

    test('the check box rule: unchecked the letters are written in, checked the list is kept', async () => {
        await analyzeText('ba+c');
        assert.equal(await value('#Edit2', (f) => f.value), 'bac');
        await setChecked(true);
        await fill('Edit2', 'cab');
        await fill('Edit1', 'ab');
        await page.click('#Button1');
        await settled();
        assert.equal(await value('#Edit2', (f) => f.value), 'cab');
        assert.deepEqual(await visibleLines(), runCli(['--vars', 'cab', 'ab']).stdout.trimEnd().split('\n'));
    });

    test('characters that Windows-1250 cannot hold are refused with the window\'s line', async () => {
        await analyzeText('');
        await fill('Edit1', '');
        // Typed key by key, the line once the keys have rested. The driver types a character
        // past U+FFFF as two lone halves, so the emoji comes in as a script's insertText, which
        // goes past the input's beforeinput, as some extensions type.
        await page.keyboard.type('a→+b');
        assert.equal(await value('#Edit1', (f) => f.value), 'a+b');
        await page.waitForFunction(() => document.querySelector('#ListBox1 [role=option]:not([hidden])')
            ?.getAttribute('aria-setsize') === '2', { polling: 10 });
        assert.deepEqual((await visibleLines()).slice(-1),
            ['Pominięto 1 znak, którego nie ma w Windows-1250: U+2192.']);
        await page.evaluate(() => document.execCommand('insertText', false, '😀c'));
        assert.equal(await value('#Edit1', (f) => f.value), 'a+bc');
        await page.keyboard.press('Enter');
        assert.deepEqual(await visibleLines(), runCli(['a+bc']).stdout.trimEnd().split('\n'));
    });

    test('random expressions: every table ends drawn, line for line the command line\'s', async () => {
        const wrong = [];
        for (const expression of randomExpressions(27, 150)) {
            await analyzeText(expression);
            const expected = runCli(['-'], expression + '\n');
            const wanted = expected.status === 0 ? expected.stdout.replace(/\n$/, '').split('\n')
                : [expected.stderr.trim()];
            const shown = await visibleLines();
            if (JSON.stringify(shown) !== JSON.stringify(wanted) || await lineCount() !== wanted.length) {
                wrong.push(`${JSON.stringify(expression)}: ${JSON.stringify(shown)}`);
            }
        }
        assert.deepEqual(wrong, []);
    });

    test('a table\'s worker that dies or whose core does not load ends the run with a line', async () => {
        const expected = runCli(['ab+c']).stdout.trimEnd().split('\n');
        for (const hook of [{ throws: true }, { coreFails: true }]) {
            await page.evaluate((h) => { window.AnalizatorTestHook = h; }, hook);
            await analyzeText('ab+c');
            const lines = await visibleLines();
            const rows = lines.length - 1;
            assert.equal(lines[rows], `Błąd wątku roboczego: tabela przerwana po ${rows} z 8 wierszy.`);
            assert.deepEqual(lines.slice(0, rows), expected.slice(0, rows));
            await page.evaluate(() => { delete window.AnalizatorTestHook; });
            await analyzeText('ab+c');
            assert.deepEqual(await visibleLines(), expected);
        }
    });

    test('a save during a run is refused over the list and its line added after the table', async () => {
        await fill('Edit1', 'a+~~(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x');
        await page.keyboard.press('Enter');
        await page.waitForSelector('#ProgressBar1:not([hidden])');
        await chooseFromMenu('Zapisz jako…');
        await page.waitForSelector('#ListNote:not([hidden])');
        assert.equal(await value('#ListNote', (e) => e.textContent), 'Zapis niemożliwy: tabela jest jeszcze tworzona.');
        assert.equal(await value('#SaveDialog', (e) => e.hidden), true);
        await page.keyboard.press('Escape');
        await settled();
        const count = await lineCount();
        await focus('ListBox1');
        await page.keyboard.press('End');
        assert.deepEqual((await visibleLines()).slice(-2), [`Analiza przerwana po ${count - 2} z 16777216 wierszy.`,
            'Zapis niemożliwy: tabela jest jeszcze tworzona.']);
    });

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
        await focus('Edit2');
        await page.keyboard.down('Alt');
        await page.keyboard.press('u');
        await page.keyboard.up('Alt');
        assert.deepEqual(await visibleLines(), ['0 || 1', '1 || 0']);
    });

    test('Esc stops a long run with the window\'s line', async () => {
        await fill('Edit1', 'a+~~(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x');
        await page.keyboard.press('Enter');
        await page.waitForSelector('#ProgressBar1:not([hidden])');
        const [text, now] = await value('#ProgressBar1', (e) => [e.textContent, e.getAttribute('aria-valuenow')]);
        assert.equal(text, `${now} z 16777216 wierszy`);
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') === 'false');
        const count = await lineCount();
        assert.ok(count > 1 && count < 16777216, String(count));
        await focus('ListBox1');
        await page.keyboard.press('End');
        assert.equal((await visibleLines()).pop(), `Analiza przerwana po ${count - 1} z 16777216 wierszy.`);
    });

    test('the list\'s keys and Ctrl+A, Ctrl+C to the clipboard', async () => {
        await analyzeText('abcdefghijklmnopqrst');
        await focus('ListBox1');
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
        await focus('ListBox1');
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
        await focus('ListBox1');
        await page.keyboard.press('Home');
        await chooseFromMenu('Pokaż kroki');
        await page.waitForFunction(() => document.querySelectorAll('#RoadList li').length > 0);
        assert.equal(await value('#RoadTitle', (e) => e.textContent), 'Kroki wiersza 00');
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

    test('the forms of many parts are made elements only while in view', async () => {
        const parts = 4096;
        const expression = Array(parts).fill('a').join(';');
        await analyzeText(expression);
        await chooseFromMenu('Postaci kanoniczne i siatka Karnaugha');
        await page.waitForFunction(() => document.querySelectorAll('#FormsList li[role=option]:not([hidden])').length > 1,
            { polling: 10 });
        // The comparison's lines come first, the shared form's line (refused: too many parts) last.
        const compare = runCli(['--compare', expression]).stdout.trimEnd().split('\n');
        const shared = runCli(['--forms=shared', expression]).stdout.trimEnd().split('\n');
        assert.equal(compare.length, parts - 1);
        assert.equal(shared.length, 1);
        const first = await options('#FormsList');
        assert.deepEqual(first, compare.slice(0, first.length));
        const cli = runCli(['--forms', 'a']).stdout.trimEnd().split('\n');
        const count = compare.length + 1 + parts * cli.length + parts - 1 + 1 + shared.length;
        assert.equal(await value('#FormsList li[role=option]:not([hidden])', (o) => o.getAttribute('aria-setsize')), String(count));
        assert.ok(first.length < 200, `${first.length} lines made of ${count}`);
        await page.evaluate(() => { const list = document.getElementById('FormsList'); list.scrollTop = list.scrollHeight; });
        await page.waitForFunction((n) => {
            const shown = document.querySelectorAll('#FormsList li[role=option]:not([hidden])');
            return shown.length > 0 && shown[shown.length - 1].getAttribute('aria-posinset') === String(n);
        }, { polling: 10 }, count);
        const last = await options('#FormsList');
        assert.ok(last.length < 200, `${last.length} lines made of ${count}`);
        assert.deepEqual(last.slice(-shared.length), shared);
        const block = last.slice(-shared.length - 1 - cli.length, -shared.length - 1);
        assert.deepEqual(block.slice(0, 5), cli.slice(0, 5));
        assert.equal(last[last.length - shared.length - 1], '');
        assert.equal(last[last.length - shared.length - 2 - cli.length], '');
        assert.equal(await page.evaluate(() => document.querySelectorAll('#FormsChoice option').length), parts);
        await page.keyboard.press('Escape');
        await page.waitForSelector('#FormsPanel', { hidden: true });
    });

    test('a link fills the fields and runs; Back returns to the run before', async () => {
        await open('#' + new URLSearchParams({ w: 'a+b', z: 'ba' }).toString());
        await settled();
        assert.equal(await value('#Edit1', (f) => f.value), 'a+b');
        assert.equal(await value('#CheckBox1', (c) => c.checked), true);
        assert.deepEqual(await visibleLines(), runCli(['--vars', 'ba', 'a+b']).stdout.trimEnd().split('\n'));
        await analyzeText('x;y>z');
        assert.equal(new URL(page.url()).hash, '#' + new URLSearchParams({ w: 'x;y>z' }).toString());
        await page.goBack();
        await page.waitForFunction(() => document.getElementById('Edit1').value === 'a+b');
        await settled();
        assert.deepEqual(await visibleLines(), runCli(['--vars', 'ba', 'a+b']).stdout.trimEnd().split('\n'));
    });
});
