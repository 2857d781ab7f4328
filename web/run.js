// A run: "Analizuj", Enter or Alt+U start it; the core's start (in the list's worker) gives
// its lines and job, and its table is made in a worker of its own, whose blocks go on to the
// list. And the progress bar, of a run or of a copy or a save.
import {
    Op, start as startMessage, table, blockTransfer, setTable, progress as progressMessage,
    endLine, leftOutLine, tableFailedLine,
} from './messages.js';
import { spawn, failingWorker, testHook } from './workers.js';
import {
    post, listen, onFailure, busyWhile, updateBusy, whenCoreReady, clearLines, addLine, addOwnLine,
    addTableBlock, keepLines, tableRowsShown, hasTableRows, say, holdLines, showHeldLines,
} from './list.js';
import { MaxLength, fields, takeTypedLeftOut, setVariables, onRunKey } from './fields.js';
import { writeLink } from './address.js';

// The list's table in the list worker's memory, as the window bounds it by half the memory.
const ByteLimit = 2 ** 30;
// A run, a copy or a save shows its bar after this long.
export const ProgressDelay = 200;

const ProgressBar1 = document.getElementById('ProgressBar1');

let spareWorker = spawn();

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
};

// Whether a run goes on, and the job of the last one (what "Pokaż kroki" and the forms are of).
export function runActive() {
    return run.active;
}

export function holdsTable() {
    return run.active || hasTableRows();
}

export function runJob() {
    return { expression: run.expression, variables: run.variables };
}

document.getElementById('Button1').addEventListener('click', () => analyze());
onRunKey(() => analyze());
document.addEventListener('keydown', (event) => {
    if (event.altKey && !event.ctrlKey && event.code === 'KeyU') {
        event.preventDefault();
        analyze();
    }
}, true);

// The run's start is the core's, in the list worker; the table's, in a worker of its own.
let startToken = 0;
const starts = new Map();
function startRun(expression, typedByHand, variables) {
    return new Promise((resolve) => {
        const message = startMessage(++startToken, expression, typedByHand, variables);
        starts.set(startToken, {
            message,
            resolve: (start) => {
                starts.delete(start.token);
                resolve(start);
            },
        });
        updateProgress();
        post(message);
    });
}

// `fromAddress`: the texts of a link that the fields refused characters of, whose lines
// follow the run's own.
export async function analyze(fromAddress) {
    // What the keys typed just before left out is told after the run's own lines, where the
    // new list shows it, not in the list about to be emptied.
    const typed = takeTypedLeftOut();
    await whenCoreReady();
    const { expression, typedByHand, variables } = fields();
    const start = await startRun(expression, typedByHand, variables);
    stopRun();
    showHeldLines();
    if (start.variablesWritten) {
        setVariables(start.variables);
    }
    if (!fromAddress) {
        writeLink(expression, typedByHand, fields().variables);
    }
    clearLines();
    for (const line of start.lines) {
        addLine(line);
    }
    for (const text of fromAddress || []) {
        say(leftOutLine([text], false, MaxLength));
    }
    for (const burst of typed) {
        if (burst.texts.length > 0 || burst.full) {
            say(leftOutLine(burst.texts, burst.full, MaxLength));
        }
    }
    if (start.check !== 'Acceptable') {
        updateProgress();
        return;
    }
    run.number++;
    run.active = true;
    holdLines(true);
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
    post(setTable(run.expression, run.variables));
    run.worker.postMessage(table(number, run.expression, run.variables, ByteLimit, Boolean(hook.throws)));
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
    if (data.op === Op.Block) {
        const block = data.block;
        addTableBlock(number, block, blockTransfer(block));
        run.rows += block.rows;
        updateProgress();
    } else if (data.op === Op.Done) {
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
    addOwnLine(tableFailedLine(tableRowsShown(), run.variableCount));
    showHeldLines();
}

// The line that says why a table stopped short: the core's, made where the list is; `end` is
// the name of the core's TTableEnd.
function addEndLine(end, rows) {
    addOwnLine(endLine(end, rows, run.variableCount));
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
    holdLines(false);
    run.shown = false;
    updateProgress();
}

// A run still going is ended with its worker: what it handed over stays.
export function stopRun() {
    if (!run.active) {
        return;
    }
    endRun();
}

// Esc: a run still going ends, saying where; whether there was one.
export function cancelRun() {
    if (!run.active) {
        return false;
    }
    stopRun();
    addEndLine('Cancelled', tableRowsShown());
    showHeldLines();
    return true;
}

// The list's worker took no more rows: the blocks passed on after the one that was not taken
// were dropped there too.
function endTaken(data) {
    if (data.run !== run.number) {
        return;
    }
    stopRun();
    keepLines(data.count);
    if (data.op === Op.Full) {
        addEndLine('OutOfMemory', data.tableRows);
    } else {
        addOwnLine(tableFailedLine(data.tableRows, run.variableCount));
    }
    showHeldLines();
}
listen(Op.Full, endTaken);
listen(Op.Dropped, endTaken);
listen(Op.Start, (data) => {
    starts.get(data.token).resolve(data);
    updateProgress();
});
listen(Op.Progress, (data) => drawProgress(data));

// A new list's worker is asked the starts again; when none comes, nothing waits for one.
onFailure((replaced) => {
    if (!replaced) {
        starts.clear();
    }
    stopRun();
    if (replaced) {
        for (const start of starts.values()) {
            post(start.message);
        }
    } else {
        updateProgress();
    }
});
busyWhile(() => run.active || starts.size > 0);

// The bar shows the first of these that goes on ({ done, total, shown }, or null), then the run.
const progressParts = [];
export function progressOf(part) {
    progressParts.push(part);
}

// The bar's text is the core's: asked of the list worker, one question at a time, and drawn
// with the counts it was asked for, so that the text and the bar always agree.
let progressFrame = 0;
const progress = { shown: false, done: 0, total: 0, asked: null };
export function updateProgress() {
    updateBusy();
    if (progressFrame) {
        return;
    }
    progressFrame = requestAnimationFrame(() => {
        progressFrame = 0;
        let going = null;
        for (const part of progressParts) {
            going = going || part();
        }
        const { done, total, shown } = going || (run.active ? { done: run.rows, total: run.total, shown: run.shown }
            : { done: 0, total: 0, shown: false });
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
    post(progressMessage(progress.done, progress.total));
}

function drawProgress(data) {
    progress.asked.waiting = false;
    if (!progress.shown) {
        progress.asked = null;
        return;
    }
    const { done, total, text } = data;
    document.getElementById('ProgressText').textContent = text;
    document.getElementById('ProgressFill').style.width = (total > 0 ? 100 * done / total : 0) + '%';
    ProgressBar1.setAttribute('aria-valuemin', '0');
    ProgressBar1.setAttribute('aria-valuemax', String(total));
    ProgressBar1.setAttribute('aria-valuenow', String(done));
    ProgressBar1.setAttribute('aria-valuetext', text);
    ProgressBar1.hidden = false;
    // The counts moved on while it was asked.
    askProgress();
}
