// The page in the system's Chromium, opened from the disk as a person opens it: its rows,
// lines and menu against the command line's, its keys, its links, Esc on a long run, workers
// that fail, and many runs in one tab.
// ANALIZATOR_PAGE names the page, ANALIZATOR_CLI the command line; CHROMIUM the browser
// (default: chromium on PATH).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const pageUrl = pathToFileURL(resolve(process.env.ANALIZATOR_PAGE || 'build-web/analizator.html')).href;
const cli = resolve(process.env.ANALIZATOR_CLI || 'build/cli/analizator-cli');

export function chromiumPath() {
    if (process.env.CHROMIUM) {
        return process.env.CHROMIUM;
    }
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
        .toString().trim();
}

export function launchOptions() {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'];
    // Chromium refuses to run as root inside its sandbox.
    if (process.getuid && process.getuid() === 0) {
        args.push('--no-sandbox');
    }
    return { executablePath: chromiumPath(), args };
}

function runCli(args, input) {
    const result = spawnSync(cli, args, { input, encoding: 'utf8', maxBuffer: 1 << 28 });
    return { stdout: result.stdout, stderr: result.stderr, status: result.status };
}

let profile;
let context;
let page;

before(async () => {
    profile = mkdtempSync(join(tmpdir(), 'analizator-page-'));
    context = await chromium.launchPersistentContext(profile, {
        ...launchOptions(),
        headless: true,
        acceptDownloads: true,
        viewport: { width: 900, height: 700 },
    });
    page = await open();
});

after(async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
});

async function open(fragment = '') {
    const opened = context.pages()[0] || await context.newPage();
    await opened.addInitScript(() => {
        window.longestTask = 0;
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) {
                window.longestTask = Math.max(window.longestTask, entry.duration);
            }
        }).observe({ type: 'longtask', buffered: true });
    });
    await opened.goto('about:blank');
    await opened.goto(pageUrl + fragment);
    await opened.waitForSelector('html[data-ready=true]');
    return opened;
}

const listBox = () => page.getByRole('listbox', { name: 'Rezultat:' });
const expressionBox = () => page.getByRole('textbox', { name: 'Wyrażenie:' });
const variablesBox = () => page.getByRole('textbox', { name: 'Zmienne:' });
const variablesCheck = () => page.getByRole('checkbox', { name: 'Zmienne:' });

// Waits until no run, copy or save goes on and the lines in view are drawn: the list is busy
// until then.
async function settled() {
    await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') !== 'true');
}

async function analyzeText(expression, variables) {
    await expressionBox().fill(expression);
    if (variables !== undefined) {
        await variablesCheck().check();
        await variablesBox().fill(variables);
    } else {
        await variablesCheck().uncheck();
    }
    await expressionBox().press('Enter');
    await settled();
}

// The list's visible lines, as a screen reader has them: its options.
async function visibleLines() {
    await settled();
    return listBox().getByRole('option').allTextContents();
}

async function lineCount() {
    await settled();
    return Number(await page.locator('#ListBox1 [role=option]').first().getAttribute('aria-setsize'));
}

async function chooseFromMenu(name) {
    await listBox().focus();
    await page.keyboard.press('Shift+F10');
    await page.getByRole('menuitem', { name }).click();
}

async function saveAs(format) {
    await chooseFromMenu('Zapisz jako…');
    await page.getByRole('combobox', { name: 'Format:' }).selectOption(format);
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Zapisz' }).click();
    const file = await (await download).path();
    return readFileSync(file, 'utf8');
}

// Expressions over a to d of every operator, parentheses balanced, from a seed.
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

// Waits until the page runs `count` workers (a terminated one leaves the list a moment later).
async function workersLeft(tab, count) {
    for (let i = 0; i < 100 && tab.workers().length > count; i++) {
        await tab.waitForTimeout(50);
    }
    assert.equal(tab.workers().length, count);
}

// The list's worker, found as the one that holds `count` lines.
async function listWorker(count) {
    for (const worker of page.workers()) {
        if (await worker.evaluate((n) => list !== null && list.Count() === n, count)) {
            return worker;
        }
    }
    assert.fail(`no worker holds ${count} lines`);
}

describe('the page', () => {
    test('opens with the focus in "Wyrażenie:", its controls found by role and name', async () => {
        assert.equal(await page.evaluate(() => document.activeElement.id), 'Edit1');
        // The window's tab order.
        const order = [];
        for (let i = 0; i < 4; i++) {
            await page.keyboard.press('Tab');
            order.push(await page.evaluate(() => document.activeElement.id));
        }
        assert.deepEqual(order, ['Button1', 'CheckBox1', 'Edit2', 'ListBox1']);
        await expressionBox().focus();
        for (const control of [expressionBox(), variablesBox(), variablesCheck(), listBox(),
            page.getByRole('button', { name: 'Analizuj' })]) {
            assert.equal(await control.count(), 1);
        }
    });

    // Rows read back through "Zapisz jako…" as text, equal to the command line's output.
    const tableCases = [
        { expression: 'ab+c' },
        { expression: '~~a>b' },
        { expression: '1 * 0 + a' },
        { expression: 'a?b;c' },
        { expression: '(a;b)c' },
        { expression: 'żab+c;a^b=c>a' },
        { expression: '(a+b)(c^d)+~(e>f)' },
        { expression: 'a+b', variables: 'ba' },
        { expression: 'ab', variables: 'a*' },
        { expression: 'a>b', variables: '' },
        { expression: '' },
        // Compiled by the table's worker, with text between the pieces, where the narrower
        // compiler refuses them.
        { expression: 'abcd0+' },
        { expression: 'ecb~c(((f)^))' },
        { expression: '~1a=f', variables: 'abcd' },
    ];
    for (const item of tableCases) {
        test(`rows of "${item.expression}"${item.variables !== undefined ? ` over "${item.variables}"` : ''} equal the command line's`, async () => {
            await analyzeText(item.expression, item.variables);
            const args = item.variables !== undefined ? ['--vars', item.variables] : [];
            const expected = runCli([...args, '-'], item.expression + '\n');
            assert.equal(expected.status, 0);
            assert.equal(await saveAs('text'), expected.stdout);
            const shown = await visibleLines();
            assert.deepEqual(shown, expected.stdout.split('\n').slice(0, shown.length));
        });
    }

    test('every format of "Zapisz jako…" is the command line\'s, byte for byte', async () => {
        const expression = 'a*b;a^b|„x”';
        await analyzeText(expression, 'ab');
        // The core's list, as the window's dialog offers it.
        assert.deepEqual(await page.locator('#SaveFormat option').allTextContents(), ['Tekst (*.txt)',
            'CSV (*.csv)', 'TSV (*.tsv)', 'Markdown (*.md)', 'LaTeX (*.tex)', 'JSON (*.json)']);
        for (const format of ['text', 'csv', 'tsv', 'markdown', 'latex', 'json']) {
            const expected = runCli(['--vars', 'ab', '--format', format, '-'], expression + '\n');
            assert.equal(expected.status, 0, format);
            assert.equal(await saveAs(format), expected.stdout, format);
        }
    });

    test('error lines and the end line of a table too large are the window\'s', async () => {
        const cases = [
            { expression: '((a', line: 'Nieprawidłowa liczba nawiasów otwierających i zamykająych' },
            { expression: 'a**b', line: 'Dwa operatory obok siebie!' },
        ];
        for (const item of cases) {
            await analyzeText(item.expression);
            assert.deepEqual(await visibleLines(), [item.line]);
            const cliRun = runCli(['-'], item.expression + '\n');
            assert.equal(cliRun.status, 1);
            assert.equal(cliRun.stderr.trim(), item.line);
        }
        // Too many rows for the list, and rows that would take more than the list's memory.
        await analyzeText('abcdefghijklmnopqrstuvwxyzABCDE');
        assert.deepEqual(await visibleLines(),
            ['Za dużo zmiennych dla tabeli: 31 zmiennych to 2147483648 wierszy.']);
        // The leading '~~' keeps the rows text (spaces alone would compile, and bits are small).
        await analyzeText('~~abcdefghijklmnopqrstuvwx' + ' '.repeat(60));
        assert.deepEqual(await visibleLines(),
            ['Za dużo zmiennych dla tabeli: 24 zmienne to 16777216 wierszy.']);
    });

    test('characters that Windows-1250 cannot hold are refused with a line; the rest is taken', async () => {
        await analyzeText('');
        await expressionBox().fill('');
        await expressionBox().focus();
        await page.keyboard.insertText('a😀+b');
        assert.equal(await expressionBox().inputValue(), 'a+b');
        const lines = await visibleLines();
        // The window's line for the same insertion, byte for byte.
        assert.deepEqual(lines.slice(-1),
            ['Pominięto 1 znak, którego nie ma w Windows-1250: U+1F600.']);
        // Text that comes past the input's beforeinput (a script's insertText, as some
        // extensions type) goes by the same rules, and is what the run reads.
        await page.evaluate(() => document.execCommand('insertText', false, '😀c'));
        assert.equal(await expressionBox().inputValue(), 'a+bc');
        await expressionBox().press('Enter');
        assert.deepEqual(await visibleLines(), runCli(['a+bc']).stdout.trimEnd().split('\n'));
        // Typed key by key: one line for the burst once the keys rest, as the window's.
        await analyzeText('');
        await expressionBox().focus();
        await page.keyboard.type('a→ñ+b😀→');
        assert.equal(await expressionBox().inputValue(), 'a+b');
        await page.waitForFunction(() => document.querySelector('#ListBox1 [role=option]')
            .getAttribute('aria-setsize') === '2');
        assert.deepEqual((await visibleLines()).slice(-1),
            ['Pominięto 4 znaki, których nie ma w Windows-1250: U+2192, U+00F1, U+1F600.']);
        // A burst cut short by a run is told in the run's list, not lost with the list before
        // (where among the rows is the run's own concern: the table comes from its worker).
        await expressionBox().fill('');
        await expressionBox().focus();
        await page.keyboard.type('~a→');
        await page.keyboard.press('Enter');
        await settled();
        assert.deepEqual((await visibleLines()).sort(),
            ['0 || 1', '1 || 0', 'Pominięto 1 znak, którego nie ma w Windows-1250: U+2192.']);
    });

    test('a paste: what comes before its line break, up to 4194304 characters whole; a longer one refused', async () => {
        await context.grantPermissions(['clipboard-read', 'clipboard-write']);
        const paste = async (text) => {
            await page.evaluate((t) => navigator.clipboard.writeText(t), text);
            await expressionBox().focus();
            await page.keyboard.press('Control+A');
            await page.keyboard.press('Control+V');
        };
        await paste('a+b\nc');
        assert.equal(await expressionBox().inputValue(), 'a+b');
        const longest = 'a+'.repeat(2097151) + 'bb';
        await paste(longest);
        await expressionBox().press('Enter');
        await settled();
        const expected = runCli(['-'], longest + '\n');
        assert.equal(await saveAs('text'), expected.stdout);
        const before = await lineCount();
        await paste(longest + 'c');
        await page.waitForFunction((n) => Number(document.querySelector('#ListBox1 [role=option]')
            .getAttribute('aria-setsize')) === n + 1, before);
        await listBox().focus();
        await page.keyboard.press('End');
        const lines = await visibleLines();
        assert.equal(lines[lines.length - 1],
            'Wklejony tekst ma 4194305 znaków; pole mieści najwyżej 4194304. Pole pozostało bez zmian.');
        // Keys held on the full field: one line for the burst, not the paste's.
        await expressionBox().focus();
        await expressionBox().press('End');
        for (let i = 0; i < 5; i++) {
            await page.keyboard.press('x');
        }
        await page.waitForFunction((n) => Number(document.querySelector('#ListBox1 [role=option]')
            .getAttribute('aria-setsize')) === n + 2, before);
        await listBox().focus();
        await page.keyboard.press('End');
        const full = await visibleLines();
        assert.equal(full[full.length - 1],
            'Pole jest pełne: mieści najwyżej 4194304 znaki; dalszych znaków nie dopisano.');
        await page.waitForTimeout(500);
        assert.equal(await lineCount(), before + 2);
        // The field still holds the paste before: its run is the same table.
        await expressionBox().press('Enter');
        await settled();
        assert.equal(await saveAs('text'), expected.stdout);
        // The browser's own "select all", as the driver's fill uses it, takes the whole text,
        // wherever the cursor was.
        await expressionBox().press('Home');
        await analyzeText('a^b');
        assert.deepEqual(await visibleLines(), ['00 || 0', '10 || 1', '01 || 1', '11 || 0']);
    });

    test('the check box rule: unchecked the letters are written in, checked the list is kept', async () => {
        await analyzeText('ba+c');
        assert.equal(await variablesBox().inputValue(), 'bac');
        await variablesCheck().check();
        await variablesBox().fill('cab');
        await expressionBox().fill('ab');
        await page.getByRole('button', { name: 'Analizuj' }).click();
        await settled();
        assert.equal(await variablesBox().inputValue(), 'cab');
        assert.deepEqual(await visibleLines(), runCli(['--vars', 'cab', 'ab']).stdout.trimEnd().split('\n'));
    });

    test('Enter in a field and Alt+U run it', async () => {
        await variablesCheck().uncheck();
        await expressionBox().fill('a^b');
        await expressionBox().press('Enter');
        assert.deepEqual(await visibleLines(), ['00 || 0', '10 || 1', '01 || 1', '11 || 0']);
        await expressionBox().fill('~a');
        await variablesBox().focus();
        await page.keyboard.press('Alt+U');
        assert.deepEqual(await visibleLines(), ['0 || 1', '1 || 0']);
    });

    test('Esc stops a long run with the window\'s line; the page\'s thread is never held long', async () => {
        // 2^24 rows rewritten as text: a '~~' after the first operand keeps them from compiling
        // (a leading one would be a choice, made in a moment).
        await expressionBox().fill('a+~~(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x');
        await page.evaluate(() => { window.longestTask = 0; });
        await expressionBox().press('Enter');
        await page.getByRole('progressbar').waitFor();
        // The window's text of its count: the core's, drawn with the count it was made for.
        const bar = page.getByRole('progressbar');
        const [text, now] = await bar.evaluate((element) => [element.textContent,
            element.getAttribute('aria-valuenow')]);
        assert.equal(text, `${now} z 16777216 wierszy`);
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') === 'false');
        const count = await lineCount();
        assert.ok(count > 1 && count < 16777216, String(count));
        await listBox().focus();
        await page.keyboard.press('End');
        const lines = await visibleLines();
        assert.equal(lines[lines.length - 1], `Analiza przerwana po ${count - 1} z 16777216 wierszy.`);
        const longest = await page.evaluate(() => window.longestTask);
        console.log(`# longest task of the page's thread during the run and Esc: ${longest} ms`);
        // A freeze, not a speed target: those are the bench's.
        assert.ok(longest < 500, String(longest));
    });

    test('the list\'s keys: End, Home, arrows with Shift, Ctrl+A and Ctrl+C', async () => {
        await analyzeText('abcdefghijklmnopqrst');
        await listBox().focus();
        await page.keyboard.press('End');
        let lines = await visibleLines();
        assert.equal(lines[lines.length - 1], '11111111111111111111 || 1');
        await page.keyboard.press('Home');
        await page.keyboard.press('Shift+ArrowDown');
        await page.keyboard.press('Shift+ArrowDown');
        await settled();
        const selected = await listBox().locator('[role=option][aria-selected=true]').allTextContents();
        assert.deepEqual(selected, runCli(['abcdefghijklmnopqrst']).stdout.split('\n').slice(0, 3));
        await page.keyboard.press('PageDown');
        await settled();
        assert.equal(await listBox().locator('[role=option][aria-selected=true]').count(), 1);
        await analyzeText('ab+c');
        await context.grantPermissions(['clipboard-read', 'clipboard-write']);
        await listBox().focus();
        await page.keyboard.press('Control+A');
        await page.keyboard.press('Control+C');
        await page.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') === 'false');
        const copied = await page.evaluate(() => navigator.clipboard.readText());
        assert.equal(copied, runCli(['ab+c']).stdout.replace(/\n$/, ''));
    });

    test('"Pokaż kroki" shows the road of the current row', async () => {
        await analyzeText('~~a>b');
        await listBox().focus();
        await page.keyboard.press('Home');
        await chooseFromMenu('Pokaż kroki');
        const panel = page.getByRole('dialog', { name: 'Kroki wiersza 00' });
        await panel.waitFor();
        await page.waitForFunction(() => document.querySelectorAll('#RoadList li').length > 0);
        assert.deepEqual(await panel.getByRole('option').allTextContents(), [
            '~~0>0',
            'etap 1 (~0): „~0” zastąpione przez „1” od pozycji 1: ~1>0',
            'etap 2 (~1): „~1” zastąpione przez „0” od pozycji 0: 0>0',
            'etap 7 (>): „0>0” zastąpione przez „1” od pozycji 0: 1',
            '00 || 1',
        ]);
        await page.keyboard.press('Escape');
        await panel.waitFor({ state: 'hidden' });
        // From the mouse the menu is about the row under the pointer.
        await listBox().getByRole('option').nth(3).click({ button: 'right' });
        await page.getByRole('menuitem', { name: 'Pokaż kroki' }).click();
        await page.getByRole('dialog', { name: 'Kroki wiersza 11' }).waitFor();
        await page.keyboard.press('Escape');
    });

    test('the forms and the Karnaugh map of a four-variable expression', async () => {
        const expression = '~a~b~c+bd+a~bc';
        await analyzeText(expression);
        await chooseFromMenu('Postaci kanoniczne i siatka Karnaugha');
        const panel = page.getByRole('dialog', { name: 'Postaci kanoniczne i siatka Karnaugha' });
        await page.waitForFunction(() => document.querySelectorAll('#FormsList li').length > 0);
        // The command line's lines, the minimal forms with their sizes as the window has them.
        const expected = runCli(['--forms', expression]).stdout.trimEnd().split('\n');
        assert.deepEqual(expected.slice(-2), ['Minimalna postać alternatywna: a~bc+~a~b~c+bd',
            'Minimalna postać koniunkcyjna: (~a+b+c)(a+b+~c)(~b+d)']);
        assert.deepEqual(await panel.getByRole('listbox').getByRole('option').allTextContents(), [
            ...expected.slice(0, -2),
            'Minimalna postać alternatywna (3 iloczyny, 8 literałów): a~bc+~a~b~c+bd',
            'Minimalna postać koniunkcyjna (3 sumy, 8 literałów): (~a+b+c)(a+b+~c)(~b+d)']);
        assert.equal(await page.locator('#FormsLabel').textContent(), 'Grupy postaci minimalnej: a~bc+~a~b~c+bd');
        // Every cell holds its row's value, placed by the Gray code of its edges.
        const cells = await page.locator('#FormsMap svg g[data-row]').evaluateAll((groups) =>
            groups.map((g) => [Number(g.dataset.row), Number(g.dataset.value)]));
        assert.equal(cells.length, 16);
        const minterms = expected[1].replace('Mintermy: ', '').split(', ').map(Number);
        for (const [row, value] of cells) {
            assert.equal(value, minterms.includes(row) ? 1 : 0, `row ${row}`);
        }
        // The cell at the second column of the top edge (digits 01: b set) and the first row.
        const first = await page.locator('#FormsMap svg g[data-row]').nth(1 * 4).getAttribute('data-row');
        assert.equal(first, '2');
        assert.equal(await page.locator('#FormsMap svg g.group').count(), 3);
        await page.keyboard.press('Escape');
        await panel.waitFor({ state: 'hidden' });
    });

    test('the forms of many parts are made elements only while in view', async () => {
        const parts = 4096;
        await analyzeText(Array(parts).fill('a').join(';'));
        await chooseFromMenu('Postaci kanoniczne i siatka Karnaugha');
        const panel = page.getByRole('dialog', { name: 'Postaci kanoniczne i siatka Karnaugha' });
        await page.waitForFunction(() => document.querySelectorAll('#FormsList li[role=option]').length > 1);
        const options = () => panel.getByRole('listbox').getByRole('option');
        const expression = Array(parts).fill('a').join(';');
        // The comparison's lines come first, the shared form's line (refused: too many parts) last.
        const compare = runCli(['--compare', expression]).stdout.trimEnd().split('\n');
        const shared = runCli(['--forms=shared', expression]).stdout.trimEnd().split('\n');
        assert.equal(compare.length, parts - 1);
        assert.equal(shared.length, 1);
        const first = await options().allTextContents();
        assert.deepEqual(first, compare.slice(0, first.length));
        // The part's own lines, as the command line has them up to the minimal forms' sizes.
        const cli = runCli(['--forms', 'a']).stdout.trimEnd().split('\n');
        const count = compare.length + 1 + parts * cli.length + parts - 1 + 1 + shared.length;
        assert.equal(await options().first().getAttribute('aria-setsize'), String(count));
        assert.ok(first.length < 200, `${first.length} lines made of ${count}`);
        // Scrolled to the end, the last part's lines are drawn, as few again.
        await page.locator('#FormsList').evaluate((list) => { list.scrollTop = list.scrollHeight; });
        await page.waitForFunction((n) => {
            const shown = document.querySelectorAll('#FormsList li[role=option]');
            return shown.length > 0 && shown[shown.length - 1].getAttribute('aria-posinset') === String(n);
        }, count);
        const last = await options().allTextContents();
        assert.ok(last.length < 200, `${last.length} lines made of ${count}`);
        assert.deepEqual(last.slice(-shared.length), shared);
        const block = last.slice(-shared.length - 1 - cli.length, -shared.length - 1);
        assert.deepEqual(block.slice(0, 5), cli.slice(0, 5));
        assert.equal(last[last.length - shared.length - 1], '');
        assert.equal(last[last.length - shared.length - 2 - cli.length], '');
        assert.equal(await page.locator('#FormsChoice option').count(), parts);
        await page.keyboard.press('Escape');
        await panel.waitFor({ state: 'hidden' });
    });

    test('a list\'s comparison comes first and its shared form last, the command line\'s bytes', async () => {
        const expression = 'ab+~ac+bc;ab+~ac;a+b;ab;a~b+~ac+bc';
        await analyzeText(expression);
        await chooseFromMenu('Postaci kanoniczne i siatka Karnaugha');
        const panel = page.getByRole('dialog', { name: 'Postaci kanoniczne i siatka Karnaugha' });
        await page.waitForFunction(() => document.querySelectorAll('#FormsList li[role=option]').length > 1);
        const all = await panel.getByRole('listbox').getByRole('option').allTextContents();
        // The shared products, each with the parts it feeds, end the list, as in the window.
        let products = 0;
        while (all[all.length - 1 - products].startsWith('Iloczyn ')) {
            products++;
        }
        const lines = all.slice(0, all.length - products);
        const compare = runCli(['--compare', expression]);
        const shared = runCli(['--forms=shared', expression]);
        assert.equal(compare.status, 0);
        assert.equal(shared.status, 0);
        const compareLines = compare.stdout.trimEnd().split('\n');
        const sharedLines = shared.stdout.trimEnd().split('\n');
        assert.equal(compareLines.length, 4);
        assert.ok(compareLines[0].startsWith('Wyrażenie 2 jest równoważne wyrażeniu 1'), compareLines[0]);
        assert.ok(compareLines[1].startsWith('Wyrażenie 3 różni się od wyrażenia 1'), compareLines[1]);
        assert.ok(sharedLines[0].startsWith('Minimalna wspólna postać alternatywna ('), sharedLines[0]);
        assert.equal(sharedLines.length, 6);
        assert.equal(Buffer.from(lines.slice(0, 4).join('\n') + '\n').toString('hex'),
            Buffer.from(compare.stdout).toString('hex'));
        assert.equal(lines[4], '');
        assert.equal(Buffer.from(lines.slice(-6).join('\n') + '\n').toString('hex'),
            Buffer.from(shared.stdout).toString('hex'));
        assert.equal(String(products), sharedLines[0].match(/\((\d+) iloczyn/)[1]);
        for (const line of all.slice(-products)) {
            assert.match(line, /^Iloczyn \S+: (część \d+|części \d+(, \d+)+)\.$/);
        }
        assert.equal(lines[lines.length - 7], '');
        // Between them every part's forms, as for one part alone.
        const parts = expression.split(';');
        const between = lines.slice(5, -7).join('\n').split('\n\n');
        assert.equal(between.length, parts.length);
        for (let i = 0; i < parts.length; i++) {
            const alone = runCli(['--vars', 'abc', '--forms=minterms,maxterms', parts[i]]).stdout.trimEnd();
            assert.ok(between[i].startsWith(alone), `part ${i + 1}: ${between[i]}`);
        }
        await page.keyboard.press('Escape');
        await panel.waitFor({ state: 'hidden' });
    });

    test('"Zapisz siatkę…" downloads the map shown, offered only when one is drawn', async () => {
        const panel = page.getByRole('dialog', { name: 'Postaci kanoniczne i siatka Karnaugha' });
        const saveMap = async (format) => {
            await panel.getByRole('combobox', { name: 'Format:' }).selectOption(format);
            const download = page.waitForEvent('download');
            await panel.getByRole('button', { name: 'Zapisz siatkę…' }).click();
            const file = await download;
            return { name: file.suggestedFilename(), text: readFileSync(await file.path(), 'utf8') };
        };
        for (const [expression, n] of [['ab+~ac+bc', 3], ['~a~b~c+bd+a~bc;abcde+~e', 5], ['a~bc~d+e~f+ab', 6]]) {
            await analyzeText(expression);
            await chooseFromMenu('Postaci kanoniczne i siatka Karnaugha');
            await page.waitForFunction(() => document.querySelectorAll('#FormsMap svg').length > 0);
            const first = expression.split(';')[0];
            const svg = await saveMap('svg');
            assert.equal(svg.name, 'siatka.svg');
            assert.equal(svg.text, runCli(['--vars', await variablesBox().inputValue(), '--karnaugh', 'svg', first]).stdout);
            const parsed = await page.evaluate((text) => {
                const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
                if (doc.getElementsByTagName('parsererror').length > 0) {
                    return null;
                }
                return [...doc.querySelectorAll('g[data-row]')].map((g) => [Number(g.dataset.row), g.dataset.value]);
            }, svg.text);
            assert.notEqual(parsed, null, 'the SVG parses');
            assert.equal(parsed.length, 2 ** n);
            assert.deepEqual(parsed.map(([row]) => row).sort((x, y) => x - y), [...Array(2 ** n).keys()]);
            // Each cell's value is the table's on its row.
            const table = runCli(['--vars', await variablesBox().inputValue(), first]).stdout.trimEnd().split('\n');
            for (const [row, value] of parsed) {
                assert.equal(value, table[row].split(' || ')[1], `row ${row}`);
            }
            const tex = await saveMap('tex');
            assert.equal(tex.name, 'siatka.tex');
            assert.match(tex.text, /\\begin\{tikzpicture\}/);
            assert.equal((tex.text.match(/^% cell /gm) || []).length, 2 ** n);
            await page.keyboard.press('Escape');
            await panel.waitFor({ state: 'hidden' });
        }
        // Seven variables: no map, nothing to save.
        await analyzeText('abcdefg');
        await chooseFromMenu('Postaci kanoniczne i siatka Karnaugha');
        await page.waitForFunction(() => document.querySelectorAll('#FormsList li[role=option]').length > 1);
        assert.equal(await page.locator('#FormsMap svg').count(), 0);
        assert.equal(await panel.getByRole('button', { name: 'Zapisz siatkę…' }).isVisible(), false);
        await page.keyboard.press('Escape');
        await panel.waitFor({ state: 'hidden' });
    });

    test('the forms\' labels, with their sizes, are the window\'s', async () => {
        await analyzeText('ab+~ac+bc');
        await chooseFromMenu('Postaci kanoniczne i siatka Karnaugha');
        const panel = page.getByRole('dialog', { name: 'Postaci kanoniczne i siatka Karnaugha' });
        await page.waitForFunction(() => document.querySelectorAll('#FormsList li').length > 0);
        const lines = await panel.getByRole('listbox').getByRole('option').allTextContents();
        assert.deepEqual(lines.slice(-2), [
            'Minimalna postać alternatywna (2 iloczyny, 4 literały): ab+~ac',
            'Minimalna postać koniunkcyjna (2 sumy, 4 literały): (~a+b)(a+c)']);
        await page.keyboard.press('Escape');
        await panel.waitFor({ state: 'hidden' });
    });

    test('random expressions: every table ends drawn, line for line the command line\'s', async () => {
        const lines = [];
        for (const expression of randomExpressions(27, 150)) {
            await analyzeText(expression);
            const expected = runCli(['-'], expression + '\n');
            const wanted = expected.status === 0 ? expected.stdout.replace(/\n$/, '').split('\n')
                : [expected.stderr.trim()];
            const shown = await visibleLines();
            if (JSON.stringify(shown) !== JSON.stringify(wanted) || await lineCount() !== wanted.length) {
                lines.push(`${JSON.stringify(expression)}: ${JSON.stringify(shown)}`);
            }
        }
        assert.deepEqual(lines, []);
    });

    test('a table\'s worker that dies or whose core does not load ends the run with a line; the next run works', async () => {
        const expected = runCli(['ab+c']).stdout.trimEnd().split('\n');
        for (const hook of [{ throws: true }, { coreFails: true }]) {
            await page.evaluate((h) => { window.AnalizatorTestHook = h; }, hook);
            await analyzeText('ab+c');
            const lines = await visibleLines();
            const rows = lines.length - 1;
            assert.equal(lines[rows], `Błąd wątku roboczego: tabela przerwana po ${rows} z 8 wierszy.`);
            assert.deepEqual(lines.slice(0, rows), expected.slice(0, rows));
            if (hook.coreFails) {
                assert.equal(rows, 0);
            }
            await page.evaluate(() => { delete window.AnalizatorTestHook; });
            await analyzeText('ab+c');
            assert.deepEqual(await visibleLines(), expected);
        }
        await workersLeft(page, 2);
        // A job's worker: the forms' panel says so in the place of the forms.
        await page.evaluate(() => { window.AnalizatorTestHook = { coreFails: true }; });
        await chooseFromMenu('Postaci kanoniczne i siatka Karnaugha');
        const forms = page.getByRole('dialog', { name: 'Postaci kanoniczne i siatka Karnaugha' });
        await page.waitForFunction(() => document.querySelectorAll('#FormsList li').length > 0);
        assert.deepEqual(await forms.getByRole('listbox').getByRole('option').allTextContents(),
            ['Błąd wątku roboczego: wynik nie powstał.']);
        await page.evaluate(() => { delete window.AnalizatorTestHook; });
        await page.keyboard.press('Escape');
        await forms.waitFor({ state: 'hidden' });
    });

    test('a list worker that dies is replaced, with a line that says so', async () => {
        await analyzeText('ab+c');
        const holder = await listWorker(8);
        await holder.evaluate(() => setTimeout(() => { throw new Error('test'); }));
        await page.waitForFunction(() => document.querySelector('#ListBox1 [role=option]')
            ?.getAttribute('aria-setsize') === '1');
        assert.deepEqual(await visibleLines(), ['Błąd wątku listy: jej wiersze przepadły.']);
        await analyzeText('a^b');
        assert.deepEqual(await visibleLines(), ['00 || 0', '10 || 1', '01 || 1', '11 || 0']);
    });

    test('the page\'s own lines during a run are shown over the list and added after the table', async () => {
        await expressionBox().fill('a+~~(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x');
        await expressionBox().press('Enter');
        await page.getByRole('progressbar').waitFor();
        await chooseFromMenu('Zapisz jako…');
        const note = page.getByRole('status');
        await note.waitFor();
        assert.equal(await note.textContent(), 'Zapis niemożliwy: tabela jest jeszcze tworzona.');
        assert.equal(await page.locator('#SaveDialog').isHidden(), true);
        await page.keyboard.press('Escape');
        await settled();
        assert.equal(await note.isHidden(), true);
        const count = await lineCount();
        await listBox().focus();
        await page.keyboard.press('End');
        const lines = await visibleLines();
        assert.deepEqual(lines.slice(-2), [`Analiza przerwana po ${count - 2} z 16777216 wierszy.`,
            'Zapis niemożliwy: tabela jest jeszcze tworzona.']);
    });

    test('a save larger than a download holds is refused before it starts, with its size', async () => {
        const expression = 'abcdefghijklmnopqrstuvwx';
        await analyzeText(expression);
        const bytes = Number(execFileSync('sh', ['-c', '"$0" --format csv "$1" | wc -c', cli, expression]));
        let downloads = 0;
        const counted = () => downloads++;
        page.on('download', counted);
        await chooseFromMenu('Zapisz jako…');
        await page.getByRole('combobox', { name: 'Format:' }).selectOption('csv');
        await page.getByRole('button', { name: 'Zapisz' }).click();
        await page.waitForFunction((n) => document.querySelector('#ListBox1 [role=option]')
            .getAttribute('aria-setsize') === String(n + 1), 2 ** 24);
        await listBox().focus();
        await page.keyboard.press('End');
        const lines = await visibleLines();
        assert.equal(lines[lines.length - 1], `Zapis niemożliwy: plik „tabela.csv” miałby ${Math.ceil(bytes / 2 ** 20)} MB, a przeglądarka pobiera najwyżej 496 MB.`);
        // The same table as text fits.
        assert.equal((await saveAs('text')).length, Number(execFileSync('sh', ['-c', '"$0" "$1" | wc -c', cli, expression])));
        page.off('download', counted);
        assert.equal(downloads, 1);
    });

    test('the size a save or a copy is judged by is the file\'s or the text\'s, to the byte', async () => {
        // Compiled (the list holds bits, the first row of a JSON table shorter than the rest),
        // and rewritten as text with characters past ASCII.
        for (const expression of ['abcdefghij;a', 'abcdefg~~(h)ą„']) {
            await analyzeText(expression);
            const rows = 2 ** (expression.startsWith('abcdefghij') ? 10 : 8);
            const sizes = await (await listWorker(rows)).evaluate((n) => {
                const all = core.TableFormats();
                const byName = {};
                for (let i = 0; i < all.length; i++) {
                    byName[all[i].name] = all[i].format;
                }
                const save = ['text', 'csv', 'tsv', 'markdown', 'latex', 'json']
                    .map((name) => list.SaveSize(byName[name], 2 ** 40));
                return { save, copy: [list.CopySize([[0, n - 1]], 2 ** 40), list.CopySize([[3, 9], [n - 5, n - 1]], 2 ** 40)] };
            }, rows);
            const text = runCli(['-'], expression + '\n').stdout;
            ['text', 'csv', 'tsv', 'markdown', 'latex', 'json'].forEach((format, i) => {
                const file = runCli(['--format', format, '-'], expression + '\n').stdout;
                assert.deepEqual(sizes.save[i], { bytes: Buffer.byteLength(file), exact: true }, `${expression} ${format}`);
            });
            const lines = text.split('\n');
            const copied = [lines.slice(0, rows).join('\n'), [...lines.slice(3, 10), ...lines.slice(rows - 5, rows)].join('\n')];
            assert.deepEqual(sizes.copy, copied.map((whole) => ({ bytes: Buffer.byteLength(whole), exact: true })), expression);
        }
    });

    test('a copy the browser cannot hold is said', async () => {
        // 2^25 rows of 31 bytes: past what Chromium holds as one blob.
        await analyzeText('abcdefghijklmnopqrstuvwxy');
        await context.grantPermissions(['clipboard-read', 'clipboard-write']);
        await chooseFromMenu('Kopiuj wszystko');
        await page.waitForFunction((n) => document.querySelector('#ListBox1 [role=option]')
            .getAttribute('aria-setsize') === String(n + 1), 2 ** 25);
        await settled();
        await listBox().focus();
        await page.keyboard.press('End');
        assert.equal((await visibleLines()).pop(), 'Za mało pamięci, by skopiować 33554432 wiersze.');
    });

    test('a link fills the fields and runs; Back returns to the run before', async () => {
        page = await open('#' + new URLSearchParams({ w: 'a+b', z: 'ba' }).toString());
        await settled();
        assert.equal(await expressionBox().inputValue(), 'a+b');
        assert.equal(await variablesCheck().isChecked(), true);
        assert.equal(await variablesBox().inputValue(), 'ba');
        assert.deepEqual(await visibleLines(), runCli(['--vars', 'ba', 'a+b']).stdout.trimEnd().split('\n'));
        await analyzeText('x;y>z');
        assert.equal(new URL(page.url()).hash, '#' + new URLSearchParams({ w: 'x;y>z' }).toString());
        await page.goBack();
        await page.waitForFunction(() => document.getElementById('Edit1').value === 'a+b');
        await settled();
        assert.equal(await variablesBox().inputValue(), 'ba');
        assert.deepEqual(await visibleLines(), runCli(['--vars', 'ba', 'a+b']).stdout.trimEnd().split('\n'));
    });
});

// The resident memory of the renderers under the browser `root`, in megabytes: the page's
// thread and its workers live there.
function rendererMegabytes(root) {
    const parents = new Map();
    const renderers = [];
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) {
            continue;
        }
        try {
            const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
            parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
            if (readFileSync(`/proc/${name}/cmdline`, 'utf8').includes('--type=renderer')) {
                renderers.push(Number(name));
            }
        } catch (error) {
            // A process that ended meanwhile.
        }
    }
    let kilobytes = 0;
    for (const pid of renderers) {
        let up = pid;
        while (up > 1 && up !== root) {
            up = parents.get(up) || 0;
        }
        if (up === root) {
            kilobytes += Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]);
        }
    }
    return kilobytes / 1024;
}

describe('many runs in one tab', () => {
    let server;
    let browser;
    let tab;
    let cdp;

    before(async () => {
        server = await chromium.launchServer({ ...launchOptions(), headless: true });
        browser = await chromium.connect(server.wsEndpoint());
        tab = await browser.newPage();
        cdp = await tab.context().newCDPSession(tab);
        await tab.goto(pageUrl);
        await tab.waitForSelector('html[data-ready=true]');
    });

    after(async () => {
        await browser.close();
        await server.close();
    });

    const idle = () => tab.waitForFunction(() => document.getElementById('ListBox1').getAttribute('aria-busy') === 'false');
    const drawn = () => tab.locator('#ListBox1 [role=option]:not([hidden])').allTextContents();
    async function memory() {
        await cdp.send('HeapProfiler.collectGarbage');
        await tab.waitForTimeout(300);
        return rendererMegabytes(server.process().pid);
    }

    test('500 runs of a small table: the workers and the memory of the first run', async () => {
        const expected = runCli(['ab+c']).stdout.trimEnd().split('\n');
        await tab.fill('#Edit1', 'ab+c');
        let first = 0;
        for (let i = 1; i <= 500; i++) {
            await tab.click('#Button1');
            await idle();
            if (i === 1) {
                assert.deepEqual(await drawn(), expected);
                first = await memory();
            }
        }
        assert.deepEqual(await drawn(), expected);
        // The list's worker and the one ready for the next run.
        await workersLeft(tab, 2);
        const last = await memory();
        console.log(`# renderers after 1 run: ${first.toFixed(1)} MB, after 500: ${last.toFixed(1)} MB`);
        assert.ok(last <= first * 1.1, `${first} MB, then ${last} MB`);
    });

    test('40 quick clicks on "Analizuj" leave no worker behind', async () => {
        await tab.fill('#Edit1', 'abcdefghijklmnopqr+s');
        for (let i = 0; i < 40; i++) {
            await tab.click('#Button1', { noWaitAfter: true });
        }
        await idle();
        await workersLeft(tab, 2);
        assert.equal((await drawn())[0], runCli(['abcdefghijklmnopqr+s']).stdout.split('\n')[0]);
    });
});
