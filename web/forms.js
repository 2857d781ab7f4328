// "Postaci kanoniczne i siatka Karnaugha": a panel with the forms lines of every expression of
// the last run and the Karnaugh map of the one chosen, made by a job's worker.
import { forms as formsMessage, mapFile } from './messages.js';
import { startJob, stopJob } from './workers.js';
import { coreFacts, focusList } from './list.js';
import { holdsTable, runJob } from './run.js';
import { fillLines } from './road.js';

const $ = (id) => document.getElementById(id);

let forms = null;
let formsMaking = false;
export function showForms() {
    if (!holdsTable()) {
        return;
    }
    const texts = coreFacts().texts;
    const { expression, variables } = runJob();
    const panel = $('FormsPanel');
    const choice = $('FormsChoice');
    forms = null;
    fillLines($('FormsList'), []);
    choice.textContent = '';
    choice.disabled = true;
    $('FormsMap').textContent = '';
    $('FormsSave').hidden = true;
    $('FormsLabel').textContent = texts.formsMaking;
    panel.hidden = false;
    $('FormsList').focus();
    formsMaking = true;
    startJob(formsMessage(expression, variables), (data) => {
        formsMaking = false;
        if (data === null) {
            fillLines($('FormsList'), [coreFacts().jobFailed]);
            $('FormsLabel').textContent = '';
            return;
        }
        const report = data.report;
        if (!report.complete) {
            fillLines($('FormsList'), [report.line]);
            $('FormsLabel').textContent = '';
            return;
        }
        forms = { report, expression, variables, index: 0 };
        // The comparison first and the shared form last, as the window and --forms list them.
        const blocks = report.expressions.map((item) => item.lines);
        if (report.compare.length > 0) {
            blocks.unshift(report.compare);
        }
        if (report.shared.length > 0) {
            blocks.push(report.shared);
        }
        showReportLines(blocks);
        report.expressions.forEach((item, i) => {
            const option = document.createElement('option');
            option.value = String(i);
            option.textContent = item.expression.length > 80 ? item.expression.slice(0, 80) + '…'
                : item.expression;
            choice.appendChild(option);
        });
        choice.disabled = report.expressions.length <= 1;
        showMap(0);
    });
}

// The report's lines, every expression's with an empty line between two, are elements only
// while in view (and a margin around it): tens of thousands of parts have lines by the
// hundred thousand, which would take the browser seconds to make and lay out at once.
const LineMargin = 64;
const reportLines = { expressions: null, starts: null, count: 0, height: 16, first: -1, last: -1 };

function showReportLines(expressions) {
    const starts = new Float64Array(expressions.length + 1);
    for (let i = 0; i < expressions.length; i++) {
        starts[i + 1] = starts[i] + expressions[i].length + (i > 0 ? 1 : 0);
    }
    Object.assign(reportLines, { expressions, starts, count: starts[expressions.length], first: -1, last: -1 });
    const list = $('FormsList');
    list.textContent = '';
    list.scrollTop = 0;
    const probe = lineItem('0');
    list.appendChild(probe);
    reportLines.height = probe.getBoundingClientRect().height || 16;
    probe.remove();
    drawReportLines();
}

function reportLine(line) {
    const { expressions, starts } = reportLines;
    // The expression whose lines hold `line`: the last that starts at or before it.
    let low = 0;
    let high = expressions.length - 1;
    while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (starts[middle] <= line) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const at = line - starts[low] - (low > 0 ? 1 : 0);
    return at < 0 ? '' : expressions[low][at];
}

function lineItem(text) {
    const item = document.createElement('li');
    item.setAttribute('role', 'option');
    item.textContent = text;
    return item;
}

function spacer(height) {
    const item = document.createElement('li');
    item.setAttribute('role', 'presentation');
    item.setAttribute('aria-hidden', 'true');
    item.style.height = height + 'px';
    item.style.padding = '0';
    return item;
}

function drawReportLines() {
    const list = $('FormsList');
    const { count, height } = reportLines;
    const top = Math.floor(list.scrollTop / height);
    const first = Math.max(0, top - LineMargin);
    const last = Math.min(count, top + Math.ceil(list.clientHeight / height) + LineMargin);
    if (first === reportLines.first && last === reportLines.last) {
        return;
    }
    reportLines.first = first;
    reportLines.last = last;
    const items = [spacer(first * height)];
    for (let line = first; line < last; line++) {
        const item = lineItem(reportLine(line));
        item.setAttribute('aria-posinset', String(line + 1));
        item.setAttribute('aria-setsize', String(count));
        items.push(item);
    }
    items.push(spacer((count - last) * height));
    list.replaceChildren(...items);
}

$('FormsList').addEventListener('scroll', () => {
    if (reportLines.expressions !== null && forms !== null) {
        drawReportLines();
    }
});

$('FormsChoice').addEventListener('change', () => showMap(Number($('FormsChoice').value)));

// Esc: stops the forms being made, or closes the panel; whether the panel was open.
export function formsEscape() {
    if ($('FormsPanel').hidden) {
        return false;
    }
    if (!formsMaking) {
        $('FormsPanel').hidden = true;
        focusList();
        return true;
    }
    const texts = coreFacts().texts;
    stopJob();
    formsMaking = false;
    const item = document.createElement('li');
    item.setAttribute('role', 'option');
    item.textContent = texts.formsCancelled;
    $('FormsList').appendChild(item);
    $('FormsLabel').textContent = texts.formsStopped;
    return true;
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
    forms.index = index;
    // Offered only for a map drawn, as the window offers it.
    $('FormsSave').hidden = map.rows.length === 0;
    $('FormsLabel').textContent = map.caption;
}

// "Zapisz siatkę…": the map shown, written by the core as the window writes its file.
$('FormsSaveButton').addEventListener('click', () => {
    if (!forms || formsMaking || $('FormsSave').hidden) {
        return;
    }
    const tikz = $('FormsSaveFormat').value === 'tex';
    const { expression, variables, index } = forms;
    const shown = forms;
    const button = $('FormsSaveButton');
    button.disabled = true;
    startJob(mapFile(expression, variables, index, tikz), (data) => {
        button.disabled = false;
        if (forms !== shown) {
            return;
        }
        if (data === null || data.text === '') {
            $('FormsLabel').textContent = coreFacts().jobFailed;
            return;
        }
        const blob = new Blob([data.text], { type: tikz ? 'application/x-tex' : 'image/svg+xml' });
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = tikz ? 'siatka.tex' : 'siatka.svg';
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    });
});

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
