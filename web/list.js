// The list "Rezultat:": its lines live in the list's worker; this thread knows their count and
// which are rows of the last run's table, keeps the text of the lines it draws, and draws only
// the lines in view, whatever the count. The page's own lines go through here too, held over
// the list during a run.
import {
    Op, addLine as addLineMessage, clear, block as blockMessage, lines as linesMessage,
    line as lineMessage, lineText as lineTextMessage, listFailedLine,
} from './messages.js';
import { spawn } from './workers.js';

// The tallest scroll area browsers draw; past it a pixel of the scroll bar is many rows.
const MostScrollPixels = 8e6;
// Characters of a line drawn past either edge of the view.
const ColumnMargin = 64;

const ListBox1 = document.getElementById('ListBox1');
const ListRows = document.getElementById('ListRows');
const ListSpacer = document.getElementById('ListSpacer');

let listWorker = spawn();
const list = {
    count: 0,
    tableRanges: [],
    generation: 0,
    cache: new Map(),
    lengths: new Map(),
    widest: 0,
};

// What the list worker's core tells once it is ready: the formats of "Zapisz jako…" by name,
// the texts the page shows that take no value, and the line of a job whose worker died.
let facts = null;
let coreReady;
const whenCore = new Promise((resolve) => {
    coreReady = resolve;
});

export function whenCoreReady() {
    return whenCore;
}

export function coreFacts() {
    return facts;
}

// The list worker's answers that other parts of the page take, by op; `hello` handlers also
// learn whether it is the first core ready.
const listeners = new Map();
export function listen(op, handler) {
    if (!listeners.has(op)) {
        listeners.set(op, []);
    }
    listeners.get(op).push(handler);
}

// Handlers of the list worker's death: given whether a new worker took its place.
const failureHandlers = [];
export function onFailure(handler) {
    failureHandlers.push(handler);
}

export function post(message, transfer) {
    listWorker.postMessage(message, transfer || []);
}

export function focusList() {
    ListBox1.focus();
}

export function lineCount() {
    return list.count;
}

export function clearLines() {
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
    post(clear());
    scheduleDraw();
}

export function addLine(text) {
    addOwnLine(addLineMessage(text));
}

// Adds a line through the list worker: `message` is what it is told (a text, or which of the
// core's lines with what).
export function addOwnLine(message) {
    post(message);
    list.count++;
    scheduleDraw();
}

// A block of run `run`'s table, passed on to the list's worker, its rows the list's next lines.
export function addTableBlock(run, block, transfer) {
    post(blockMessage(run, block), transfer);
    noteTableRows(list.count, block.rows);
    list.count += block.rows;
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

// The list's worker took `count` lines and dropped the blocks passed on after them.
export function keepLines(count) {
    list.count = count;
    list.tableRanges = list.tableRanges.filter((range) => range[0] < count);
    const last = list.tableRanges[list.tableRanges.length - 1];
    if (last) {
        last[1] = Math.min(last[1], count - 1);
    }
    list.cache.clear();
}

export function isTableRow(line) {
    return list.tableRanges.some((range) => range[0] <= line && line <= range[1]);
}

export function hasTableRows() {
    return list.tableRanges.length > 0;
}

export function tableRowsShown() {
    return list.tableRanges.reduce((sum, range) => sum + range[1] - range[0] + 1, 0);
}

// A line of the page's own about what a person did: during a run (while the run holds them)
// it is shown over the list (the latest one) and added after the table's end, as the window
// does; else at once.
let holding = false;
let held = [];
let noteToken = 0;
export function holdLines(hold) {
    holding = hold;
}

export function say(message) {
    if (!holding) {
        addOwnLine(message);
        return;
    }
    held.push(message);
    post(lineTextMessage(++noteToken, message));
}

export function showHeldLines() {
    const note = document.getElementById('ListNote');
    noteToken++;
    note.hidden = true;
    note.textContent = '';
    for (const message of held.splice(0)) {
        addOwnLine(message);
    }
}

// The list is busy while a run, a copy or a save goes on (each part tells through a function
// of its own), and until its view shows the lines it holds now.
const busyParts = [];
export function busyWhile(isBusy) {
    busyParts.push(isBusy);
}

export function updateBusy() {
    const busy = String(busyParts.some((isBusy) => isBusy()) || drawFrame !== 0 || view.requested !== null);
    if (ListBox1.getAttribute('aria-busy') !== busy) {
        ListBox1.setAttribute('aria-busy', busy);
    }
}

// The list's view.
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
    post(linesMessage(list.generation, first, count, column, width));
}

function onListMessage(event) {
    const data = event.data;
    if (data.op === Op.Lines) {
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
        return;
    }
    if (data.op === Op.Line) {
        const waiting = lineRequests.get(data.token);
        lineRequests.delete(data.token);
        if (waiting) {
            waiting.resolve(data);
        }
        return;
    }
    if (data.op === Op.LineText) {
        if (data.token === noteToken && holding) {
            const note = document.getElementById('ListNote');
            note.textContent = data.text;
            note.title = data.text;
            note.hidden = false;
        }
        return;
    }
    const first = data.op === Op.Hello && facts === null;
    if (data.op === Op.Hello) {
        facts = { formats: new Map(data.formats.map((format) => [format.name, format])),
            texts: data.texts, jobFailed: data.jobFailed };
        listFailures = 0;
    }
    for (const handler of listeners.get(data.op) || []) {
        handler(data, first);
    }
    if (data.op === Op.Hello) {
        coreReady();
    }
}

// The list's worker died with its lines: a new one takes its place, whatever waited on the old
// one is asked again or ended, and the list says what happened. Cores that do not load, one
// after another, are tried no more: nothing waits for them then, and nothing can be said
// without one.
let listFailures = 0;
const MostListFailures = 3;
function onListFailure() {
    listFailures++;
    for (const waiting of lineRequests.values()) {
        waiting.resolve(null);
    }
    lineRequests.clear();
    const replaced = listFailures < MostListFailures;
    if (replaced) {
        listWorker = spawn();
        listWorker.onmessage = onListMessage;
        listWorker.onFailure = onListFailure;
    }
    for (const handler of failureHandlers) {
        handler(replaced);
    }
    view.requested = null;
    clearLines();
    if (!replaced) {
        return;
    }
    held = [];
    showHeldLines();
    addOwnLine(listFailedLine());
}
listWorker.onmessage = onListMessage;
listWorker.onFailure = onListFailure;

const lineRequests = new Map();
let lineToken = 0;
// A line of the list, with the title of its road over `variables`.
export function lineText(line, variables) {
    return new Promise((resolve) => {
        lineRequests.set(++lineToken, { resolve });
        post(lineMessage(lineToken, line, variables));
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
    }
});

// The selection as [first, last] ranges of lines, and the current line.
export function selectedRanges() {
    return selection.ranges.map((range) => [...range]);
}

export function currentLine() {
    return selection.current;
}

new ResizeObserver(() => scheduleDraw()).observe(ListBox1);
