// The page: the window's controls and behaviour over the core. Tables, copies, saves, roads
// and forms are made in workers; this thread only reads the fields, draws the lines in view
// and passes blocks on, so that it is never held long.
'use strict';

const MaxLength = 4194304;
// The list's table in the list worker's memory, as the window bounds it by half the memory.
const ByteLimit = 2 ** 30;
const RowLimit = 2 ** 31 - 1;
const ProgressDelay = 200;
// The longest texts whose run is written into the address.
const LinkChars = 16384;
// The tallest scroll area browsers draw; past it a pixel of the scroll bar is many rows.
const MostScrollPixels = 8e6;
// Characters of a line drawn past either edge of the view.
const ColumnMargin = 64;
// The largest download or copy the page makes. Chromium's blob store holds 500 MB in all, a
// download's or the clipboard's blob among them, and a blob past that reads back as an error,
// or the clipboard takes nothing of it (the margin leaves room for the page's other blobs);
// Firefox held 3 GB and more, and there the check of the finished blob alone bounds them.
const MostDownloadBytes = /Chrom(e|ium)\//.test(navigator.userAgent) ? 496 * 2 ** 20
    : Number.MAX_SAFE_INTEGER;

const $ = (id) => document.getElementById(id);
const Edit1 = $('Edit1');
const Edit2 = $('Edit2');
const CheckBox1 = $('CheckBox1');
const Button1 = $('Button1');
const ListBox1 = $('ListBox1');
const ListRows = $('ListRows');
const ListSpacer = $('ListSpacer');
const ProgressBar1 = $('ProgressBar1');
const Menu1 = $('Menu1');

// A person types at once, into the expression field.
Edit1.focus();
performance.mark('analizator-focused');

const workerUrl = URL.createObjectURL(new Blob([$('CoreSource').textContent, '\n',
    $('WorkerSource').textContent], { type: 'text/javascript' }));
// What the list worker's core tells once it is ready: the characters the fields may hold (a
// pattern of the others), the formats of "Zapisz jako…" by name, and the texts the page
// shows that take no value.
let allowedUnits = null;
let formats = null;
let texts = null;
// A typed burst's left-out is told once the keys have rested this long, as the window does.
const BurstGap = 400;
// The core's line for a job whose worker died.
let jobFailedLine = '';
let coreReady;
const whenCore = new Promise((resolve) => {
    coreReady = resolve;
});

// A worker that dies (an exception it does not catch, a core that does not load) calls its
// onFailure once, whenever that comes; `failed` tells one that died before it was given any.
function spawn(url = workerUrl) {
    const worker = new Worker(url);
    worker.failed = false;
    worker.onFailure = null;
    const fail = () => {
        if (!worker.failed) {
            worker.failed = true;
            worker.terminate();
            if (worker.onFailure) {
                worker.onFailure();
            }
        }
    };
    worker.addEventListener('error', (event) => {
        event.preventDefault();
        fail();
    });
    worker.addEventListener('messageerror', fail);
    worker.addEventListener('message', (event) => {
        if (event.data.op === 'coreFailed') {
            fail();
        }
    });
    return worker;
}

// The page's test makes workers fail through AnalizatorTestHook: `coreFails`, the core of a
// table's or a job's worker does not load; `throws`, a table's worker throws after the first
// block it hands over.
function testHook() {
    return window.AnalizatorTestHook || {};
}

let failingCoreUrl = null;
function failingWorker() {
    if (failingCoreUrl === null) {
        failingCoreUrl = URL.createObjectURL(new Blob([
            'function createCore() { return Promise.reject(new Error("coreFails")); }\n',
            $('WorkerSource').textContent], { type: 'text/javascript' }));
    }
    return spawn(failingCoreUrl);
}

// The list's lines live in the list worker; this thread knows their count and which are rows
// of the last run's table, and keeps the text of the lines it draws.
let listWorker = spawn();
const list = {
    count: 0,
    tableRanges: [],
    generation: 0,
    cache: new Map(),
    lengths: new Map(),
    widest: 0,
};
let spareWorker = spawn();
let jobWorker = null;

const run = {
    number: 0,
    active: false,
    shown: false,
    worker: null,
    total: 0,
    rows: 0,
    variableCount: 0,
    expression: '',
    variables: '',
    // The page's own lines that came during the run, added after its table (held).
    held: [],
};
const copyJob = { number: 0, active: false, writing: false, shown: false, done: 0, total: 0, resolve: null };
const saveJob = { number: 0, active: false, writing: false, shown: false, done: 0, total: 0, blob: null, name: '', type: '' };
let lastSaveFormat = 'text';

function listPost(message, transfer) {
    listWorker.postMessage(message, transfer || []);
}

function clearLines() {
    list.count = 0;
    list.tableRanges = [];
    list.generation++;
    list.cache.clear();
    list.lengths.clear();
    list.widest = 0;
    selection.ranges = [];
    selection.anchor = 0;
    selection.current = 0;
    view.top = 0;
    ListBox1.scrollTop = 0;
    ListBox1.scrollLeft = 0;
    listPost({ op: 'clear' });
    scheduleDraw();
}

function addLine(text) {
    addLineFrom({ op: 'addLine', text });
}

// Adds a line through the list worker: `message` is what it is told (a text, or which of the
// core's lines with what).
function addLineFrom(message) {
    listPost(message);
    list.count++;
    scheduleDraw();
}

function noteTableRows(first, count) {
    if (count <= 0) {
        return;
    }
    const ranges = list.tableRanges;
    const last = ranges[ranges.length - 1];
    if (last && last[1] + 1 === first) {
        last[1] = first + count - 1;
    } else {
        ranges.push([first, first + count - 1]);
    }
}

function isTableRow(line) {
    return list.tableRanges.some((range) => range[0] <= line && line <= range[1]);
}

function tableRowsShown() {
    return list.tableRanges.reduce((sum, range) => sum + range[1] - range[0] + 1, 0);
}

function keepText(text) {
    const line = text.search(/[\r\n]/);
    return line >= 0 ? text.slice(0, line) : text;
}

// Of a text, the characters a field takes: the same text when it takes them all. A table of
// UTF-16 units from the core's rule: Windows-1250 holds no character past U+FFFF, so both
// halves of such a character are refused.
const NonAscii = /[^\u0000-\u007f]/;
function refuses(text) {
    // The pattern finds the common case, ASCII only, in half the loop's time.
    if (allowedUnits === null || !NonAscii.test(text)) {
        return false;
    }
    for (let i = 0; i < text.length; i++) {
        if (allowedUnits[text.charCodeAt(i)] === 0) {
            return true;
        }
    }
    return false;
}

function keepWindows1250(text) {
    if (!refuses(text)) {
        return text;
    }
    let kept = '';
    let from = 0;
    for (let i = 0; i < text.length; i++) {
        if (allowedUnits[text.charCodeAt(i)] === 0) {
            kept += text.slice(from, i);
            from = i + 1;
        }
    }
    return kept + text.slice(from);
}

// The core's one line for what was left out of the texts inserted in a burst, and of typing
// into a full field: counted there, of the texts' UTF-16 as they are, as the window's.
function addLeftOutLine(inserted, full) {
    say({ op: 'addLeftOutLine', texts: inserted, full, most: MaxLength });
}

// A line of the page's own about what a person did: during a run it is shown over the list
// (the latest one) and added after the table's end, as the window does; else at once.
let noteToken = 0;
function say(message) {
    if (!run.active) {
        addLineFrom(message);
        return;
    }
    run.held.push(message);
    listPost({ op: 'lineText', token: ++noteToken, line: message });
}

function showHeldLines() {
    const note = $('ListNote');
    noteToken++;
    note.hidden = true;
    note.textContent = '';
    for (const message of run.held.splice(0)) {
        addLineFrom(message);
    }
}

// The edit boxes. A browser lays out the whole text of an input at every change, which for a
// text of megabytes takes seconds; so, as the window's edit box draws only what is in view,
// the input holds only a window of the text around the cursor, and the text, the cursor and
// the selection are kept here. Every change goes through the rules of the window's edit box:
// of an inserted text what comes before its first line break, of it what Windows-1250 holds,
// and nothing when the field would grow past MaxLength. What it leaves out one line says: a
// paste's at once, typing's once the keys have rested for BurstGap, one line for the burst.
const WindowChars = 512;
const UndoChars = 16 * MaxLength;

class TEdit {
    constructor(input) {
        this.input = input;
        this.text = '';
        this.cursor = 0;
        this.anchor = 0;
        this.start = 0;
        this.shown = '';
        this.undo = [];
        this.redo = [];
        // What typing left out and has not told yet: the texts typed, and whether the field was
        // full for one of them.
        this.typedLeftOut = { texts: [], full: false, timer: 0 };
        input.addEventListener('beforeinput', (event) => this.onBeforeInput(event));
        input.addEventListener('keydown', (event) => this.onKeyDown(event));
        input.addEventListener('copy', (event) => this.onCopy(event, false));
        input.addEventListener('cut', (event) => this.onCopy(event, true));
        // The mouse moves the input's own cursor and selection: take them over.
        for (const name of ['mouseup', 'select', 'focus']) {
            input.addEventListener(name, () => this.takeSelection());
        }
        input.addEventListener('mousemove', (event) => {
            if (event.buttons & 1) {
                this.takeSelection();
            }
        });
        input.addEventListener('input', (event) => this.onInput(event));
        input.addEventListener('compositionend', (event) => {
            this.show();
            this.insert(event.data);
        });
    }

    get value() {
        return this.text;
    }

    set value(text) {
        this.text = text;
        this.cursor = this.anchor = text.length;
        this.undo = [];
        this.redo = [];
        this.show();
    }

    selection() {
        return [Math.min(this.cursor, this.anchor), Math.max(this.cursor, this.anchor)];
    }

    takeSelection() {
        const input = this.input;
        const forward = input.selectionDirection !== 'backward';
        const from = this.start + input.selectionStart;
        const to = this.start + input.selectionEnd;
        // A selection reaching past the window's edge keeps its part beyond the edge.
        const [oldFrom, oldTo] = this.selection();
        const keepFrom = input.selectionStart === 0 && oldFrom < this.start && oldTo >= from;
        const keepTo = input.selectionEnd === input.value.length && oldTo > to && oldFrom <= to;
        // Else one that reaches the window's edge (the browser's "select all", a drag on past the
        // edge) goes on to the text's end there.
        const spread = input.selectionStart < input.selectionEnd;
        const toStart = spread && input.selectionStart === 0;
        const toEnd = spread && input.selectionEnd === input.value.length;
        const first = keepFrom ? oldFrom : toStart ? 0 : from;
        const last = keepTo ? oldTo : toEnd ? this.text.length : to;
        [this.anchor, this.cursor] = forward ? [first, last] : [last, first];
    }

    // Puts the window of the text around the cursor into the input.
    show() {
        const length = this.text.length;
        let start = this.start;
        if (this.cursor < start + 16 || this.cursor > start + WindowChars - 16 || start + WindowChars > length + 16) {
            start = Math.max(0, Math.min(this.cursor - WindowChars / 2, length - WindowChars));
        }
        start = Math.max(0, Math.min(start, length));
        this.start = start;
        const shown = this.text.slice(start, start + WindowChars);
        this.shown = shown;
        if (this.input.value !== shown) {
            this.input.value = shown;
        }
        const clamp = (at) => Math.max(0, Math.min(at - start, shown.length));
        const [from, to] = this.selection();
        this.input.setSelectionRange(clamp(from), clamp(to), this.cursor < this.anchor ? 'backward' : 'forward');
    }

    remember() {
        this.undo.push({ text: this.text, cursor: this.cursor, anchor: this.anchor });
        this.redo = [];
        let total = this.undo.reduce((sum, state) => sum + state.text.length, 0);
        while (this.undo.length > 1 && total > UndoChars) {
            total -= this.undo.shift().text.length;
        }
    }

    replace(from, to, text) {
        this.remember();
        this.text = this.text.slice(0, from) + text + this.text.slice(to);
        this.cursor = this.anchor = from + text.length;
        this.show();
    }

    // `typed`: one character from the keyboard, whose left-out joins the burst's.
    insert(data, typed) {
        const cut = keepText(data);
        const kept = keepWindows1250(cut);
        const [from, to] = this.selection();
        const length = this.text.length - (to - from) + kept.length;
        // Something the core's line names: a character refused, or one after the line break.
        const leftOut = kept.length !== cut.length || /[^\r\n]/.test(data.slice(cut.length));
        let full = false;
        if (length > MaxLength) {
            if (!typed) {
                // The refusal says it all: nothing of the paste was taken.
                this.tellLeftOut();
                say({ op: 'addPasteTooLongLine', length, most: MaxLength });
                return;
            }
            full = true;
        } else if (kept.length > 0 || from !== to) {
            this.replace(from, to, kept);
        }
        if (!leftOut && !full) {
            return;
        }
        if (typed) {
            const burst = this.typedLeftOut;
            if (leftOut) {
                burst.texts.push(data);
            }
            burst.full = burst.full || full;
            clearTimeout(burst.timer);
            burst.timer = setTimeout(() => this.tellLeftOut(), BurstGap);
            return;
        }
        // Told in the order it happened.
        this.tellLeftOut();
        addLeftOutLine([data], false);
    }

    // Tells at once what typing has left out and not yet told.
    tellLeftOut() {
        const burst = this.takeLeftOut();
        if (burst.texts.length > 0 || burst.full) {
            addLeftOutLine(burst.texts, burst.full);
        }
    }

    // What typing has left out and not yet told, no longer to be told by the field.
    takeLeftOut() {
        const burst = this.typedLeftOut;
        clearTimeout(burst.timer);
        this.typedLeftOut = { texts: [], full: false, timer: 0 };
        return burst;
    }

    onBeforeInput(event) {
        if (event.isComposing || event.inputType === 'insertCompositionText') {
            return;
        }
        event.preventDefault();
        // What the person sees selected is what the insertion replaces.
        this.takeSelection();
        const type = event.inputType;
        const [from, to] = this.selection();
        if (type.startsWith('insert')) {
            let data = event.data;
            if (data === null && event.dataTransfer) {
                data = event.dataTransfer.getData('text/plain');
            }
            data = data || '';
            this.insert(data, type === 'insertText' && [...data].length === 1);
        } else if (type.startsWith('delete')) {
            if (from !== to) {
                this.replace(from, to, '');
            } else if (type.endsWith('Backward') && from > 0) {
                const at = type === 'deleteContentBackward' ? from - 1 : this.wordStart(from);
                this.replace(at, from, '');
            } else if (type.endsWith('Forward') && to < this.text.length) {
                const at = type === 'deleteContentForward' ? to + 1 : this.wordEnd(to);
                this.replace(to, at, '');
            }
        } else if (type === 'historyUndo') {
            this.step(this.undo, this.redo);
        } else if (type === 'historyRedo') {
            this.step(this.redo, this.undo);
        }
    }

    // An edit that came past beforeinput (a script's insertText, as some extensions type) is
    // read as a replacement of the part of the window that changed, under the same rules.
    onInput(event) {
        const now = this.input.value;
        if (event.isComposing || now === this.shown) {
            return;
        }
        const before = this.shown;
        const most = Math.min(now.length, before.length);
        let head = 0;
        while (head < most && now[head] === before[head]) {
            head++;
        }
        let tail = 0;
        while (tail < most - head && now[now.length - 1 - tail] === before[before.length - 1 - tail]) {
            tail++;
        }
        this.anchor = this.start + head;
        this.cursor = this.start + before.length - tail;
        this.insert(now.slice(head, now.length - tail));
        this.show();
    }

    step(from, to) {
        const state = from.pop();
        if (!state) {
            return;
        }
        to.push({ text: this.text, cursor: this.cursor, anchor: this.anchor });
        ({ text: this.text, cursor: this.cursor, anchor: this.anchor } = state);
        this.show();
    }

    wordStart(at) {
        while (at > 0 && this.text[at - 1] === ' ') {
            at--;
        }
        while (at > 0 && this.text[at - 1] !== ' ') {
            at--;
        }
        return at;
    }

    wordEnd(at) {
        while (at < this.text.length && this.text[at] !== ' ') {
            at++;
        }
        while (at < this.text.length && this.text[at] === ' ') {
            at++;
        }
        return at;
    }

    onKeyDown(event) {
        if (event.isComposing) {
            return;
        }
        const control = event.ctrlKey || event.metaKey;
        let to = null;
        if (event.key === 'ArrowLeft') {
            to = control ? this.wordStart(this.cursor) : this.cursor - 1;
            if (!event.shiftKey && this.cursor !== this.anchor && !control) {
                to = Math.min(this.cursor, this.anchor);
            }
        } else if (event.key === 'ArrowRight') {
            to = control ? this.wordEnd(this.cursor) : this.cursor + 1;
            if (!event.shiftKey && this.cursor !== this.anchor && !control) {
                to = Math.max(this.cursor, this.anchor);
            }
        } else if (event.key === 'Home' || event.key === 'ArrowUp') {
            to = 0;
        } else if (event.key === 'End' || event.key === 'ArrowDown') {
            to = this.text.length;
        } else if (control && !event.altKey && event.code === 'KeyA') {
            event.preventDefault();
            [this.anchor, this.cursor] = [0, this.text.length];
            this.show();
            return;
        } else if (control && !event.altKey && (event.code === 'KeyZ' || event.code === 'KeyY')) {
            event.preventDefault();
            if (event.code === 'KeyY' || event.shiftKey) {
                this.step(this.redo, this.undo);
            } else {
                this.step(this.undo, this.redo);
            }
            return;
        } else if (event.key === 'Enter' && !event.altKey && !control) {
            event.preventDefault();
            analyze();
            return;
        }
        if (to === null || event.altKey) {
            return;
        }
        event.preventDefault();
        this.cursor = Math.max(0, Math.min(to, this.text.length));
        if (!event.shiftKey) {
            this.anchor = this.cursor;
        }
        this.show();
    }

    onCopy(event, cut) {
        const [from, to] = this.selection();
        event.preventDefault();
        if (from === to) {
            return;
        }
        event.clipboardData.setData('text/plain', this.text.slice(from, to));
        if (cut) {
            this.replace(from, to, '');
        }
    }
}

const Edits = [new TEdit(Edit1), new TEdit(Edit2)];
const [Edit1Text, Edit2Text] = Edits;

CheckBox1.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
        event.preventDefault();
        analyze();
    }
});
Button1.addEventListener('click', () => analyze());
document.addEventListener('keydown', (event) => {
    if (event.altKey && !event.ctrlKey && event.code === 'KeyU') {
        event.preventDefault();
        analyze();
    } else if (event.key === 'Escape') {
        event.preventDefault();
        onEscape();
    }
}, true);

// Every run writes its fields into the address, so that the link reproduces it.
function fragmentOf(expression, typedByHand, variables) {
    const params = new URLSearchParams();
    params.set('w', expression);
    if (typedByHand) {
        params.set('z', variables);
    }
    return '#' + params.toString();
}

// The run's start is the core's, in the list worker; the table's, in a worker of its own.
let startToken = 0;
const starts = new Map();
function startRun(expression, typedByHand, variables) {
    return new Promise((resolve) => {
        const message = { op: 'start', token: ++startToken, expression, typedByHand, variables };
        starts.set(startToken, {
            message,
            resolve: (start) => {
                starts.delete(start.token);
                resolve(start);
            },
        });
        updateProgress();
        listPost(message);
    });
}

// `fromAddress`: the texts of a link that the fields refused characters of, whose lines
// follow the run's own.
async function analyze(fromAddress) {
    // What the keys typed just before left out is told after the run's own lines, where the
    // new list shows it, not in the list about to be emptied.
    const typed = Edits.map((field) => field.takeLeftOut());
    await whenCore;
    const expression = Edit1Text.value;
    const typedByHand = CheckBox1.checked;
    const start = await startRun(expression, typedByHand, Edit2Text.value);
    stopRun();
    showHeldLines();
    if (start.variablesWritten) {
        Edit2Text.value = start.variables;
    }
    if (!fromAddress) {
        // An address of megabytes takes the browser a second to store: a longer text is run
        // with an address of no fragment.
        const short = expression.length + Edit2Text.value.length <= LinkChars;
        const fragment = short ? fragmentOf(expression, typedByHand, Edit2Text.value) : '';
        if (location.hash !== fragment) {
            history.pushState(null, '', fragment || location.pathname + location.search);
        }
    }
    clearLines();
    for (const line of start.lines) {
        addLine(line);
    }
    for (const text of fromAddress || []) {
        addLeftOutLine([text], false);
    }
    for (const burst of typed) {
        if (burst.texts.length > 0 || burst.full) {
            addLeftOutLine(burst.texts, burst.full);
        }
    }
    if (start.check !== 'Acceptable') {
        updateProgress();
        return;
    }
    run.number++;
    run.active = true;
    run.shown = false;
    run.rows = 0;
    run.expression = start.expression;
    run.variables = start.jobVariables;
    run.variableCount = start.variableCount;
    run.total = 2 ** start.variableCount;
    const hook = testHook();
    if (hook.coreFails) {
        spareWorker.terminate();
        spareWorker = failingWorker();
    }
    run.worker = spareWorker;
    spareWorker = spawn();
    const number = run.number;
    run.worker.onmessage = (event) => receive(number, event.data);
    run.worker.onFailure = () => failRun(number);
    listPost({ op: 'setTable', expression: run.expression, variables: run.variables });
    run.worker.postMessage({ op: 'table', run: number, expression: run.expression,
        variables: run.variables, byteLimit: ByteLimit, failAfterBlock: Boolean(hook.throws) });
    if (run.worker.failed) {
        failRun(number);
        return;
    }
    updateProgress();
    setTimeout(() => {
        if (run.active && run.number === number) {
            run.shown = true;
            updateProgress();
        }
    }, ProgressDelay);
}

function receive(number, data) {
    if (number !== run.number || !run.active) {
        return;
    }
    if (data.op === 'block') {
        const block = data.block;
        const transfer = [block.words ? block.words.buffer : block.bytes.buffer];
        if (block.ends) {
            transfer.push(block.ends.buffer);
        }
        listPost({ op: 'block', run: number, block }, transfer);
        noteTableRows(list.count, block.rows);
        list.count += block.rows;
        run.rows += block.rows;
        scheduleDraw();
        updateProgress();
    } else if (data.op === 'done') {
        const summary = data.summary;
        endRun();
        if (summary.end !== 'Complete') {
            addEndLine(summary.end, summary.rows);
        }
        showHeldLines();
    }
}

// The run's worker died: the rows it handed over stay, and a line says where it stopped.
function failRun(number) {
    if (number !== run.number || !run.active) {
        return;
    }
    endRun();
    addLineFrom({ op: 'addTableFailedLine', rows: tableRowsShown(), variableCount: run.variableCount });
    showHeldLines();
}

// The line that says why a table stopped short: the core's, made where the list is; `end` is
// the name of the core's TTableEnd.
function addEndLine(end, rows) {
    addLineFrom({ op: 'addEndLine', end, rows, variableCount: run.variableCount });
}

// A run's worker ends with the run, however it ends.
function endRun() {
    if (run.worker) {
        run.worker.onmessage = null;
        run.worker.onFailure = null;
        run.worker.terminate();
        run.worker = null;
    }
    run.active = false;
    run.shown = false;
    updateProgress();
}

// A run still going is ended with its worker: what it handed over stays.
function stopRun() {
    if (!run.active) {
        return;
    }
    endRun();
}

function onEscape() {
    if (!Menu1.hidden) {
        closeMenu();
        return;
    }
    for (const panel of [$('SaveDialog'), $('StepsPanel')]) {
        if (!panel.hidden) {
            panel.hidden = true;
            ListBox1.focus();
            return;
        }
    }
    if (!$('FormsPanel').hidden) {
        formsEscape();
        return;
    }
    if (copyJob.active) {
        stopPieces(copyJob);
        return;
    }
    if (saveJob.active) {
        stopPieces(saveJob);
        return;
    }
    if (!run.active) {
        return;
    }
    stopRun();
    addEndLine('Cancelled', tableRowsShown());
    showHeldLines();
}

// The list is busy while a run, a copy or a save goes on, and until its view shows the lines
// it holds now.
function updateBusy() {
    const busy = String(run.active || copyJob.active || copyJob.writing || saveJob.active || saveJob.writing ||
        starts.size > 0 || drawFrame !== 0 || view.requested !== null);
    if (ListBox1.getAttribute('aria-busy') !== busy) {
        ListBox1.setAttribute('aria-busy', busy);
    }
}

// The bar's text is the core's: asked of the list worker, one question at a time, and drawn
// with the counts it was asked for, so that the text and the bar always agree.
let progressFrame = 0;
const progress = { shown: false, done: 0, total: 0, asked: null };
function updateProgress() {
    updateBusy();
    if (progressFrame) {
        return;
    }
    progressFrame = requestAnimationFrame(() => {
        progressFrame = 0;
        let done = 0;
        let total = 0;
        let shown = false;
        if (copyJob.active) {
            [done, total, shown] = [copyJob.done, copyJob.total, copyJob.shown];
        } else if (saveJob.active) {
            [done, total, shown] = [saveJob.done, saveJob.total, saveJob.shown];
        } else if (run.active) {
            [done, total, shown] = [run.rows, run.total, run.shown];
        }
        progress.shown = shown;
        if (!shown) {
            ProgressBar1.hidden = true;
            // The next bar is asked for anew, whatever its counts.
            if (progress.asked && !progress.asked.waiting) {
                progress.asked = null;
            }
            return;
        }
        progress.done = Math.min(done, total);
        progress.total = total;
        askProgress();
    });
}

function askProgress() {
    const asked = progress.asked;
    if (asked && (asked.waiting || (asked.done === progress.done && asked.total === progress.total))) {
        return;
    }
    progress.asked = { done: progress.done, total: progress.total, waiting: true };
    listPost({ op: 'progress', done: progress.done, total: progress.total });
}

function drawProgress(data) {
    progress.asked.waiting = false;
    if (!progress.shown) {
        progress.asked = null;
        return;
    }
    const { done, total, text } = data;
    $('ProgressText').textContent = text;
    $('ProgressFill').style.width = (total > 0 ? 100 * done / total : 0) + '%';
    ProgressBar1.setAttribute('aria-valuemin', '0');
    ProgressBar1.setAttribute('aria-valuemax', String(total));
    ProgressBar1.setAttribute('aria-valuenow', String(done));
    ProgressBar1.setAttribute('aria-valuetext', text);
    ProgressBar1.hidden = false;
    // The counts moved on while it was asked.
    askProgress();
}

// The list's view: only the lines in view are elements, whatever the count.
const view = { top: 0, rowHeight: 16, charWidth: 8, column: 0, requested: null, ignoreScroll: false };
const selection = { ranges: [], anchor: 0, current: 0 };
const pool = [];

(function measure() {
    const probe = document.createElement('span');
    probe.className = 'option';
    probe.style.visibility = 'hidden';
    probe.textContent = '0'.repeat(100);
    ListRows.appendChild(probe);
    view.rowHeight = probe.getBoundingClientRect().height || 16;
    view.charWidth = probe.getBoundingClientRect().width / 100 || 8;
    probe.remove();
})();

function visibleRows() {
    return Math.max(1, Math.floor(ListBox1.clientHeight / view.rowHeight));
}

function scrollGeometry() {
    const height = Math.min(list.count * view.rowHeight, MostScrollPixels);
    const maxPixels = Math.max(0, height - ListBox1.clientHeight);
    const maxTop = Math.max(0, list.count - visibleRows());
    return { height, maxPixels, maxTop };
}

function setTop(top) {
    const geometry = scrollGeometry();
    view.top = Math.max(0, Math.min(Math.floor(top), geometry.maxTop));
    ListSpacer.style.height = geometry.height + 'px';
    view.ignoreScroll = true;
    ListBox1.scrollTop = geometry.maxTop > 0 ? view.top / geometry.maxTop * geometry.maxPixels : 0;
    scheduleDraw();
}

ListBox1.addEventListener('scroll', () => {
    const column = Math.floor(ListBox1.scrollLeft / view.charWidth);
    if (view.ignoreScroll) {
        view.ignoreScroll = false;
    } else {
        const geometry = scrollGeometry();
        view.top = geometry.maxPixels > 0
            ? Math.round(ListBox1.scrollTop / geometry.maxPixels * geometry.maxTop) : 0;
    }
    if (Math.abs(column - view.column) >= ColumnMargin / 2) {
        view.column = column;
        list.cache.clear();
    }
    scheduleDraw();
});

ListBox1.addEventListener('wheel', (event) => {
    if (event.deltaY === 0 || event.ctrlKey) {
        return;
    }
    event.preventDefault();
    const rows = event.deltaMode === 1 ? event.deltaY : event.deltaMode === 2
        ? event.deltaY * visibleRows() : event.deltaY / view.rowHeight;
    setTop(view.top + Math.round(rows) || view.top + Math.sign(event.deltaY));
}, { passive: false });

let drawFrame = 0;
function scheduleDraw() {
    if (!drawFrame) {
        drawFrame = requestAnimationFrame(draw);
        updateBusy();
    }
}

function isSelected(line) {
    return selection.ranges.some((range) => range[0] <= line && line <= range[1]);
}

function draw() {
    drawFrame = 0;
    const geometry = scrollGeometry();
    ListSpacer.style.height = geometry.height + 'px';
    ListSpacer.style.width = (list.widest + 2) * view.charWidth + 'px';
    view.top = Math.min(view.top, geometry.maxTop);
    const rows = Math.min(visibleRows() + 1, Math.max(0, list.count - view.top));
    const from = Math.max(0, view.column - ColumnMargin);
    let missing = false;
    while (pool.length < rows) {
        const option = document.createElement('div');
        option.className = 'option';
        option.setAttribute('role', 'option');
        option.addEventListener('mousedown', onOptionMouseDown);
        ListRows.appendChild(option);
        pool.push(option);
    }
    for (let i = 0; i < pool.length; i++) {
        const option = pool[i];
        if (i >= rows) {
            option.hidden = true;
            option.removeAttribute('id');
            continue;
        }
        const line = view.top + i;
        option.hidden = false;
        option.id = 'Line' + line;
        option.dataset.line = String(line);
        option.style.top = i * view.rowHeight + 'px';
        option.style.left = from * view.charWidth + 'px';
        option.style.minWidth = Math.max(0, ListBox1.clientWidth - from * view.charWidth) + 'px';
        const text = list.cache.get(line);
        if (text === undefined) {
            missing = true;
        }
        if (option.textContent !== (text || '')) {
            option.textContent = text || '';
        }
        option.setAttribute('aria-selected', isSelected(line) ? 'true' : 'false');
        option.setAttribute('aria-posinset', String(line + 1));
        option.setAttribute('aria-setsize', String(list.count));
        option.classList.toggle('current', line === selection.current);
    }
    if (list.count > 0 && selection.current >= view.top && selection.current < view.top + rows) {
        ListBox1.setAttribute('aria-activedescendant', 'Line' + selection.current);
    } else {
        ListBox1.removeAttribute('aria-activedescendant');
    }
    if (missing) {
        requestLines(view.top, rows, from);
    }
    updateBusy();
}

// One request for the lines in view at a time; the answer is drawn, and asks again if the
// view moved meanwhile.
function requestLines(first, count, column) {
    if (view.requested) {
        view.requested.again = true;
        return;
    }
    const width = Math.ceil(ListBox1.clientWidth / view.charWidth) + 2 * ColumnMargin;
    view.requested = { generation: list.generation, again: false };
    listPost({ op: 'lines', token: list.generation, first, count, column, width });
}

function onListMessage(event) {
    const data = event.data;
    if (data.op === 'lines') {
        const again = view.requested && view.requested.again;
        view.requested = null;
        if (data.token === list.generation && data.column === Math.max(0, view.column - ColumnMargin)) {
            const lines = data.text.split('\n');
            for (let i = 0; i < data.lengths.length; i++) {
                list.cache.set(data.first + i, lines[i]);
                list.widest = Math.max(list.widest, data.lengths[i]);
            }
            if (list.cache.size > 4096) {
                list.cache.clear();
                for (let i = 0; i < data.lengths.length; i++) {
                    list.cache.set(data.first + i, lines[i]);
                }
            }
        }
        if (again || data.token !== list.generation) {
            scheduleDraw();
        } else {
            draw();
        }
    } else if (data.op === 'line') {
        const waiting = lineRequests.get(data.token);
        lineRequests.delete(data.token);
        if (waiting) {
            waiting.resolve(data);
        }
    } else if (data.op === 'piece') {
        receivePiece(data);
    } else if (data.op === 'copyTooLarge') {
        if (copyJob.active && data.job === 'copy' + copyJob.number) {
            const lines = copyJob.total;
            stopPieces(copyJob);
            say({ op: 'addCopyRefusedLine', lines });
        }
    } else if (data.op === 'saveTooLarge') {
        if (saveJob.active && data.job === 'save' + saveJob.number) {
            stopPieces(saveJob);
            say({ op: 'addSaveTooLargeLine', name: saveJob.name, bytes: data.bytes, exact: data.exact,
                most: data.most });
        }
    } else if (data.op === 'full' || data.op === 'dropped') {
        if (data.run !== run.number) {
            return;
        }
        // The blocks passed on after the one that was not taken were dropped there too.
        stopRun();
        list.count = data.count;
        list.tableRanges = list.tableRanges.filter((range) => range[0] < data.count);
        const last = list.tableRanges[list.tableRanges.length - 1];
        if (last) {
            last[1] = Math.min(last[1], data.count - 1);
        }
        list.cache.clear();
        if (data.op === 'full') {
            addEndLine('OutOfMemory', data.tableRows);
        } else {
            addLineFrom({ op: 'addTableFailedLine', rows: data.tableRows, variableCount: run.variableCount });
        }
        showHeldLines();
    } else if (data.op === 'lineText') {
        if (data.token === noteToken && run.active) {
            const note = $('ListNote');
            note.textContent = data.text;
            note.title = data.text;
            note.hidden = false;
        }
    } else if (data.op === 'start') {
        starts.get(data.token).resolve(data);
        updateProgress();
    } else if (data.op === 'progress') {
        drawProgress(data);
    } else if (data.op === 'hello') {
        allowedUnits = new Uint8Array(65536);
        allowedUnits.fill(1, 0, 128);
        for (const point of data.high) {
            allowedUnits[point] = 1;
        }
        formats = new Map(data.formats.map((format) => [format.name, format]));
        texts = data.texts;
        jobFailedLine = data.jobFailed;
        listFailures = 0;
        if (!listReady) {
            listReady = true;
            const choice = $('SaveFormat');
            for (const format of data.formats) {
                const option = document.createElement('option');
                option.value = format.name;
                option.textContent = format.filter;
                choice.appendChild(option);
            }
            lastSaveFormat = data.formats[0].name;
            // What was typed before the core was there is checked now.
            for (const field of Edits) {
                const kept = keepWindows1250(field.value);
                if (kept !== field.value) {
                    addLeftOutLine([field.value], false);
                }
                field.value = kept;
            }
        }
        coreReady();
    }
}

// The list's worker died with its lines: a new one takes its place, whatever waited on the old
// one is asked again or ended, and the list says what happened. Cores that do not load, one
// after another, are tried no more: nothing waits for them then, and nothing can be said
// without one.
let listReady = false;
let listFailures = 0;
const MostListFailures = 3;
function onListFailure() {
    listFailures++;
    for (const waiting of lineRequests.values()) {
        waiting.resolve(null);
    }
    lineRequests.clear();
    if (listFailures >= MostListFailures) {
        starts.clear();
        view.requested = null;
        stopRun();
        stopPieces(copyJob);
        stopPieces(saveJob);
        clearLines();
        updateProgress();
        return;
    }
    listWorker = spawn();
    listWorker.onmessage = onListMessage;
    listWorker.onFailure = onListFailure;
    stopRun();
    stopPieces(copyJob);
    stopPieces(saveJob);
    view.requested = null;
    for (const start of starts.values()) {
        listPost(start.message);
    }
    clearLines();
    run.held = [];
    showHeldLines();
    addLineFrom({ op: 'addListFailedLine' });
}
listWorker.onmessage = onListMessage;
listWorker.onFailure = onListFailure;

const lineRequests = new Map();
let lineToken = 0;
// A line of the list, with the title of its road over `variables`.
function lineText(line, variables) {
    return new Promise((resolve) => {
        lineRequests.set(++lineToken, { resolve });
        listPost({ op: 'line', token: lineToken, line, variables });
    });
}

function setCurrent(line, extend) {
    if (list.count === 0) {
        return;
    }
    line = Math.max(0, Math.min(line, list.count - 1));
    selection.current = line;
    if (extend) {
        selection.ranges = [[Math.min(selection.anchor, line), Math.max(selection.anchor, line)]];
    } else {
        selection.anchor = line;
        selection.ranges = [[line, line]];
    }
    const rows = visibleRows();
    if (line < view.top) {
        setTop(line);
    } else if (line >= view.top + rows) {
        setTop(line - rows + 1);
    }
    scheduleDraw();
}

function toggleLine(line) {
    const ranges = [];
    let found = false;
    for (const [first, last] of selection.ranges) {
        if (first <= line && line <= last) {
            found = true;
            if (first < line) {
                ranges.push([first, line - 1]);
            }
            if (line < last) {
                ranges.push([line + 1, last]);
            }
        } else {
            ranges.push([first, last]);
        }
    }
    if (!found) {
        ranges.push([line, line]);
        ranges.sort((a, b) => a[0] - b[0]);
    }
    // Ranges that touch are one.
    selection.ranges = ranges.reduce((merged, range) => {
        const last = merged[merged.length - 1];
        if (last && last[1] + 1 >= range[0]) {
            last[1] = Math.max(last[1], range[1]);
        } else {
            merged.push(range);
        }
        return merged;
    }, []);
    selection.current = line;
    selection.anchor = line;
    scheduleDraw();
}

function onOptionMouseDown(event) {
    const line = Number(event.currentTarget.dataset.line);
    ListBox1.focus();
    if (event.button === 2) {
        if (!isSelected(line)) {
            setCurrent(line, false);
        }
        return;
    }
    if (event.shiftKey) {
        setCurrent(line, true);
    } else if (event.ctrlKey || event.metaKey) {
        toggleLine(line);
    } else {
        setCurrent(line, false);
    }
}

ListBox1.addEventListener('keydown', (event) => {
    const rows = visibleRows();
    const keys = {
        ArrowDown: selection.current + 1,
        ArrowUp: selection.current - 1,
        PageDown: selection.current + rows - 1,
        PageUp: selection.current - rows + 1,
        Home: 0,
        End: list.count - 1,
    };
    if (event.key in keys && !event.altKey) {
        event.preventDefault();
        setCurrent(keys[event.key], event.shiftKey);
    } else if ((event.ctrlKey || event.metaKey) && event.code === 'KeyA') {
        event.preventDefault();
        if (list.count > 0) {
            selection.ranges = [[0, list.count - 1]];
            scheduleDraw();
        }
    } else if ((event.ctrlKey || event.metaKey) && event.code === 'KeyC') {
        event.preventDefault();
        startCopy(selection.ranges);
    } else if (event.key === 'ContextMenu' || (event.shiftKey && event.key === 'F10')) {
        event.preventDefault();
        openMenu(null);
    }
});

// The menu: about the line under the pointer from the mouse, the current line from the
// keyboard.
let menuLine = -1;
ListBox1.addEventListener('contextmenu', (event) => {
    event.preventDefault();
    // The keyboard's menu key arrives here too, with no line under a pointer.
    const option = event.target.closest && event.target.closest('.option');
    if (event.button === 2 && option) {
        openMenu({ x: event.clientX, y: event.clientY, line: Number(option.dataset.line) });
    } else if (event.button === 2 && event.clientX !== 0) {
        openMenu({ x: event.clientX, y: event.clientY, line: -1 });
    } else {
        openMenu(null);
    }
});

function entry(name) {
    return Menu1.querySelector('[data-entry=' + name + ']');
}

function openMenu(place) {
    let x;
    let y;
    if (place) {
        [x, y, menuLine] = [place.x, place.y, place.line];
    } else {
        menuLine = list.count > 0 ? selection.current : -1;
        const option = $('Line' + menuLine);
        const box = (option || ListBox1).getBoundingClientRect();
        [x, y] = option ? [box.left + 16, box.bottom] : [box.left + 16, box.top + 16];
    }
    const holdsTable = run.active || list.tableRanges.length > 0;
    entry('copy').setAttribute('aria-disabled', String(selection.ranges.length === 0));
    entry('copyAll').setAttribute('aria-disabled', String(list.count === 0));
    entry('saveAs').setAttribute('aria-disabled', String(!holdsTable));
    entry('steps').setAttribute('aria-disabled', String(!(menuLine >= 0 && isTableRow(menuLine))));
    entry('forms').setAttribute('aria-disabled', String(!holdsTable));
    Menu1.hidden = false;
    Menu1.style.left = Math.min(x, innerWidth - Menu1.offsetWidth - 4) + 'px';
    Menu1.style.top = Math.min(y, innerHeight - Menu1.offsetHeight - 4) + 'px';
    Menu1.querySelector('[role=menuitem]').focus();
}

function closeMenu() {
    Menu1.hidden = true;
    ListBox1.focus();
}

Menu1.addEventListener('keydown', (event) => {
    const items = [...Menu1.querySelectorAll('[role=menuitem]')];
    const at = items.indexOf(document.activeElement);
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        const step = event.key === 'ArrowDown' ? 1 : items.length - 1;
        items[(at + step) % items.length].focus();
    } else if (event.key === 'Home' || event.key === 'End') {
        event.preventDefault();
        items[event.key === 'Home' ? 0 : items.length - 1].focus();
    } else if (event.key === 'Tab') {
        event.preventDefault();
        closeMenu();
    }
});
Menu1.addEventListener('click', (event) => {
    const item = event.target.closest('[role=menuitem]');
    if (!item || item.getAttribute('aria-disabled') === 'true') {
        return;
    }
    closeMenu();
    const chosen = item.dataset.entry;
    if (chosen === 'copy') {
        startCopy(selection.ranges);
    } else if (chosen === 'copyAll') {
        startCopy([[0, list.count - 1]]);
    } else if (chosen === 'saveAs') {
        saveAs();
    } else if (chosen === 'steps') {
        showSteps(menuLine);
    } else if (chosen === 'forms') {
        showForms();
    }
});
document.addEventListener('mousedown', (event) => {
    if (!Menu1.hidden && !Menu1.contains(event.target)) {
        Menu1.hidden = true;
    }
});

// Copies and saves come from the list worker in pieces; the clipboard and the download take
// a blob made of them, so the page never holds the text as one string.
function beginPieces(job, total) {
    job.number++;
    job.active = true;
    job.writing = false;
    job.shown = false;
    job.done = 0;
    job.total = total;
    const number = job.number;
    setTimeout(() => {
        if (job.active && job.number === number) {
            job.shown = true;
            updateProgress();
        }
    }, ProgressDelay);
    updateProgress();
    return number;
}

function stopPieces(job) {
    if (job.active) {
        listPost({ op: 'stop', job: job === copyJob ? 'copy' + job.number : 'save' + job.number });
    }
    job.active = false;
    job.shown = false;
    job.blob = null;
    if (job.reject) {
        job.stopped = job.number;
        job.reject(new Error('przerwano'));
        job.reject = null;
    }
    updateProgress();
}

function startCopy(ranges) {
    stopPieces(copyJob);
    const lines = ranges.reduce((sum, range) => sum + range[1] - range[0] + 1, 0);
    if (lines === 0) {
        return;
    }
    const number = beginPieces(copyJob, lines);
    copyJob.blob = new Blob([]);
    const text = new Promise((resolve, reject) => {
        copyJob.resolve = resolve;
        copyJob.reject = reject;
    });
    listPost({ op: 'copy', job: 'copy' + number, ranges, most: MostDownloadBytes });
    // Asked for within the key press or click, filled when the pieces are in; the list stays
    // busy until the clipboard holds them.
    let written;
    try {
        written = navigator.clipboard.write([new ClipboardItem({ 'text/plain': text })]);
    } catch (error) {
        written = text.then((blob) => blob.text()).then((whole) => navigator.clipboard.writeText(whole));
    }
    copyJob.writing = true;
    written.catch(() => {
        // Not stopped here: the clipboard did not take them.
        if (copyJob.number === number && copyJob.stopped !== number) {
            say({ op: 'addClipboardRefusedLine', lines });
        }
    }).finally(() => {
        if (copyJob.number === number) {
            copyJob.writing = false;
            updateProgress();
        }
    });
}

function receivePiece(data) {
    const copy = data.job.startsWith('copy');
    const job = copy ? copyJob : saveJob;
    if (!job.active || data.job !== (copy ? 'copy' : 'save') + job.number) {
        return;
    }
    job.blob = new Blob([job.blob, data.bytes], { type: copy ? 'text/plain' : saveJob.type });
    job.done = data.done;
    updateProgress();
    if (!data.last) {
        return;
    }
    const blob = job.blob;
    job.active = false;
    job.shown = false;
    job.blob = null;
    updateProgress();
    if (copy) {
        const { resolve, reject, number, total } = copyJob;
        copyJob.reject = null;
        readable(blob).then((held) => {
            if (held) {
                resolve(new Blob([blob], { type: 'text/plain' }));
            } else {
                copyJob.stopped = number;
                reject(new Error('niedostępny'));
                say({ op: 'addCopyRefusedLine', lines: total });
            }
        });
    } else {
        download(blob, saveJob.name);
    }
}

// Whether the browser holds the blob: one it could not, it reads back as an error, and a
// download or the clipboard would take nothing of it without a word.
async function readable(blob) {
    try {
        if (blob.size > 0) {
            await blob.slice(blob.size - 1).arrayBuffer();
        }
        return true;
    } catch (error) {
        return false;
    }
}

async function download(blob, name) {
    const number = saveJob.number;
    saveJob.writing = true;
    updateBusy();
    const held = await readable(blob);
    if (saveJob.number !== number) {
        return;
    }
    saveJob.writing = false;
    updateBusy();
    if (!held) {
        say({ op: 'addSaveNotDownloadedLine', name });
        return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

function saveAs() {
    if (run.active) {
        say({ op: 'addSaveRefusedLine', name: null });
        return;
    }
    if (saveJob.active) {
        say({ op: 'addSaveRefusedLine', name: saveJob.name });
        return;
    }
    if (list.tableRanges.length === 0) {
        return;
    }
    $('SaveFormat').value = lastSaveFormat;
    $('SaveDialog').hidden = false;
    $('SaveFormat').focus();
}

$('SaveButton').addEventListener('click', () => {
    const format = $('SaveFormat').value;
    lastSaveFormat = format;
    $('SaveDialog').hidden = true;
    ListBox1.focus();
    const number = beginPieces(saveJob, tableRowsShown());
    saveJob.blob = new Blob([]);
    saveJob.name = 'tabela.' + formats.get(format).extension;
    saveJob.type = formats.get(format).mime;
    listPost({ op: 'save', job: 'save' + number, format, most: MostDownloadBytes });
});
$('SaveDialog').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.target.id === 'SaveFormat') {
        event.preventDefault();
        $('SaveButton').click();
    }
});

// The road of a row and the forms are made by a worker of their own, ended when not wanted.
function startJob(message, onDone) {
    if (jobWorker) {
        jobWorker.terminate();
    }
    const worker = testHook().coreFails ? failingWorker() : spawn();
    jobWorker = worker;
    worker.onmessage = (event) => {
        if (jobWorker === worker && event.data.op !== 'hello' && event.data.op !== 'coreFailed') {
            jobWorker = null;
            worker.terminate();
            onDone(event.data);
        }
    };
    worker.onFailure = () => {
        if (jobWorker === worker) {
            jobWorker = null;
            onDone({ op: 'failed' });
        }
    };
    worker.postMessage(message);
}

function stopJob() {
    if (jobWorker) {
        jobWorker.terminate();
        jobWorker = null;
    }
}

function fillLines(element, lines) {
    element.textContent = '';
    for (const line of lines) {
        const item = document.createElement('li');
        item.setAttribute('role', 'option');
        item.textContent = line;
        element.appendChild(item);
    }
}

async function showSteps(line) {
    if (!isTableRow(line)) {
        return;
    }
    const expression = run.expression;
    const variables = run.variables;
    const answer = await lineText(line, variables);
    if (answer === null) {
        return;
    }
    const { text: row, title } = answer;
    const panel = $('StepsPanel');
    $('StepsTitle').textContent = title;
    fillLines($('StepsList'), []);
    panel.hidden = false;
    $('StepsList').focus();
    startJob({ op: 'steps', expression, variables, row }, (data) => {
        if (!panel.hidden) {
            fillLines($('StepsList'), data.op === 'failed' ? [jobFailedLine] : data.lines);
        }
    });
}

let forms = null;
let formsMaking = false;
function showForms() {
    if (!(run.active || list.tableRanges.length > 0)) {
        return;
    }
    const panel = $('FormsPanel');
    const choice = $('FormsChoice');
    const variables = run.variables;
    forms = null;
    fillLines($('FormsList'), []);
    choice.textContent = '';
    choice.disabled = true;
    $('FormsMap').textContent = '';
    $('FormsLabel').textContent = texts.formsMaking;
    panel.hidden = false;
    $('FormsList').focus();
    formsMaking = true;
    startJob({ op: 'forms', expression: run.expression, variables }, (data) => {
        formsMaking = false;
        if (data.op === 'failed') {
            fillLines($('FormsList'), [jobFailedLine]);
            $('FormsLabel').textContent = '';
            return;
        }
        const report = data.report;
        if (!report.complete) {
            fillLines($('FormsList'), [report.line]);
            $('FormsLabel').textContent = '';
            return;
        }
        forms = { report, variables };
        const lines = [];
        report.expressions.forEach((item, i) => {
            if (i > 0) {
                lines.push('');
            }
            lines.push(...item.lines);
            const option = document.createElement('option');
            option.value = String(i);
            option.textContent = item.expression.length > 80 ? item.expression.slice(0, 80) + '…'
                : item.expression;
            choice.appendChild(option);
        });
        fillLines($('FormsList'), lines);
        choice.disabled = report.expressions.length <= 1;
        showMap(0);
    });
}

$('FormsChoice').addEventListener('change', () => showMap(Number($('FormsChoice').value)));

function formsEscape() {
    if (!formsMaking) {
        $('FormsPanel').hidden = true;
        ListBox1.focus();
        return;
    }
    stopJob();
    formsMaking = false;
    const item = document.createElement('li');
    item.setAttribute('role', 'option');
    item.textContent = texts.formsCancelled;
    $('FormsList').appendChild(item);
    $('FormsLabel').textContent = texts.formsStopped;
}

function showMap(index) {
    if (!forms || index < 0 || index >= forms.report.expressions.length) {
        return;
    }
    const map = forms.report.expressions[index].map;
    const place = $('FormsMap');
    place.textContent = '';
    if (map.rows.length > 0) {
        place.appendChild(karnaughMap(map));
    }
    $('FormsLabel').textContent = map.caption;
}

// The core's Karnaugh map drawn as the window draws it: a cell's value and its row number;
// each group's boxes as outlines, open towards an edge that the group wraps round.
const Cell = 40;
const MapLeft = 64;
const MapTop = 48;
const GroupColors = ['#d01c1c', '#1c5fd0', '#1f9d2e', '#b01cc0', '#e07800', '#0097a7', '#7a4a10', '#5a5a5a'];
const CellFills = { 0: '#ffffff', 1: '#ffeca0', X: '#dedede' };

function karnaughMap(map) {
    const ns = 'http://www.w3.org/2000/svg';
    const columns = map.topLabels.length;
    const lines = map.sideLabels.length;
    const svg = document.createElementNS(ns, 'svg');
    const width = MapLeft + Cell * columns + 8;
    const height = MapTop + Cell * lines + 8;
    svg.setAttribute('width', width);
    svg.setAttribute('height', height);
    svg.setAttribute('viewBox', '0 0 ' + width + ' ' + height);
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', 'Siatka Karnaugha');
    const make = (name, attributes, text) => {
        const element = document.createElementNS(ns, name);
        for (const [key, value] of Object.entries(attributes)) {
            element.setAttribute(key, value);
        }
        if (text !== undefined) {
            element.textContent = text;
        }
        return element;
    };
    const add = (name, attributes, text) => svg.appendChild(make(name, attributes, text));
    add('line', { x1: MapLeft - 56, y1: MapTop - 44, x2: MapLeft, y2: MapTop, stroke: 'black' });
    add('text', { x: MapLeft - 2, y: MapTop - 32, 'text-anchor': 'end', 'font-style': 'italic', 'font-size': 13 },
        map.top);
    add('text', { x: MapLeft - 60, y: MapTop - 8, 'font-style': 'italic', 'font-size': 13 }, map.side);
    map.topLabels.forEach((label, k) => {
        add('text', { x: MapLeft + k * Cell + Cell / 2, y: MapTop - 8, 'text-anchor': 'middle', 'font-size': 16 },
            label);
    });
    map.sideLabels.forEach((label, k) => {
        add('text', { x: MapLeft - 6, y: MapTop + k * Cell + Cell / 2 + 6, 'text-anchor': 'end', 'font-size': 16 },
            label);
    });
    map.rows.forEach((row, i) => {
        const x = map.across[i];
        const y = map.down[i];
        const value = map.values[i];
        const cell = add('g', { 'data-row': row, 'data-value': value });
        cell.appendChild(make('rect', { x: MapLeft + x * Cell, y: MapTop + y * Cell,
            width: Cell, height: Cell, fill: CellFills[value], stroke: 'black' }));
        cell.appendChild(make('text', { x: MapLeft + x * Cell + Cell / 2, y: MapTop + y * Cell + Cell / 2 + 6,
            'text-anchor': 'middle', 'font-size': 16 }, value));
        cell.appendChild(make('text', { x: MapLeft + (x + 1) * Cell - 3, y: MapTop + (y + 1) * Cell - 2,
            'text-anchor': 'end', 'font-size': 9, fill: '#787878' }, String(row)));
    });
    const clip = add('clipPath', { id: 'MapGrid' });
    clip.appendChild(make('rect', { x: MapLeft + 1, y: MapTop + 1, width: Cell * columns - 1,
        height: Cell * lines - 1 }));
    map.groups.forEach((boxes, i) => {
        const inset = 4 + 3 * (i % 4);
        const group = add('g', { class: 'group', 'data-group': i, 'clip-path': 'url(#MapGrid)' });
        for (let b = 0; b < boxes.length; b += 8) {
            const [l, r, t, d, openLeft, openRight, openTop, openBottom] = boxes.subarray(b, b + 8);
            // An open side runs past the edge, where the clip cuts it off.
            const left = MapLeft + l * Cell + inset - (openLeft ? Cell : 0);
            const top = MapTop + t * Cell + inset - (openTop ? Cell : 0);
            const right = MapLeft + (r + 1) * Cell - inset + (openRight ? Cell : 0);
            const bottom = MapTop + (d + 1) * Cell - inset + (openBottom ? Cell : 0);
            group.appendChild(make('rect', { x: left, y: top, width: right - left,
                height: bottom - top, rx: 6, ry: 6, fill: 'none',
                stroke: GroupColors[i % GroupColors.length], 'stroke-width': 2 }));
        }
    });
    return svg;
}

// A page opened with a link runs it; Back and Forward run the link they return to.
function fillFromAddress() {
    const params = new URLSearchParams(location.hash.slice(1));
    if (!params.has('w')) {
        return null;
    }
    const refused = [];
    const take = (text) => {
        const cut = keepText(text).slice(0, MaxLength);
        const kept = keepWindows1250(cut);
        if (kept !== cut) {
            refused.push(cut);
        }
        return kept;
    };
    Edit1Text.value = take(params.get('w'));
    CheckBox1.checked = params.has('z');
    if (params.has('z')) {
        Edit2Text.value = take(params.get('z'));
    }
    return refused;
}

window.addEventListener('popstate', async () => {
    await whenCore;
    const refused = fillFromAddress();
    if (refused) {
        analyze(refused);
    } else {
        stopRun();
        showHeldLines();
        Edit1Text.value = '';
        Edit2Text.value = '';
        CheckBox1.checked = false;
        clearLines();
    }
});

whenCore.then(() => {
    const refused = fillFromAddress();
    if (refused) {
        analyze(refused);
    }
    performance.mark('analizator-ready');
    document.documentElement.dataset.ready = 'true';
});
new ResizeObserver(() => scheduleDraw()).observe(ListBox1);
