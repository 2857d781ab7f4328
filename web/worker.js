// The page's workers, one script for three roles: a run's table (a worker per run, ended to
// stop it), the list (one for the page, holding its lines), and a job of the menu (the road
// of a row, the forms). Each runs the core; createCore comes before this text in its blob.
import {
    Op, hello, coreFailed, block, blockTransfer, done, started, progressText, linesText,
    lineAnswer, lineTextAnswer, full as fullMessage, dropped, copyTooLarge, saveTooLarge, piece,
    roadLines, formsReport, mapFileText,
} from './messages.js';

const pending = [];
let core = null;
let list = null;
// Copies and saves in pieces, so that the list answers for its lines between them.
const pieceRows = 65536;
const pieceJobs = new Map();
// Whether the list ran out of memory during the run's rows.
let full = false;

// The core's enums cross to the page by their names: its values are objects that a message
// cannot carry.
function enumName(type, value) {
    return Object.keys(type).find((name) => type[name] === value);
}

// The formats by name, as the page's control names them.
let formatsByName = null;

createCore().then((module) => {
    core = module;
    list = new core.TWebList();
    const formats = [];
    formatsByName = new Map();
    const all = core.TableFormats();
    for (let i = 0; i < all.length; i++) {
        const { name, extension, filter, mime, format } = all[i];
        formats.push({ name, extension, filter, mime });
        formatsByName.set(name, format);
    }
    self.postMessage(hello(core.HighCharacters(), formats, core.PageTexts(), core.JobFailedText()));
    for (const data of pending.splice(0)) {
        handle(data);
    }
}, () => {
    // The page ends whatever waited for this worker, and says so.
    self.postMessage(coreFailed());
});

self.onmessage = (event) => {
    if (core === null) {
        pending.push(event.data);
    } else {
        handle(event.data);
    }
};

function handle(data) {
    switch (data.op) {
    case Op.Table: {
        const summary = core.ProduceWebTable(data.expression, data.variables, data.byteLimit,
            (rows) => {
                self.postMessage(block(data.run, rows), blockTransfer(rows));
                // The page's test of a worker that dies in the middle of a table.
                if (data.failAfterBlock) {
                    throw new Error('failAfterBlock');
                }
            });
        self.postMessage(done(data.run, { end: enumName(core.TTableEnd, summary.end), rows: summary.rows }));
        break;
    }
    case Op.Start: {
        const start = core.StartWebRun(data.expression, data.typedByHand, data.variables);
        start.check = enumName(core.TCheckCode, start.check);
        self.postMessage(started(data.token, start));
        break;
    }
    case Op.Progress:
        self.postMessage(progressText(data.done, data.total, core.ProgressText(data.done, data.total)));
        break;
    case Op.AddEndLine:
    case Op.AddPasteTooLongLine:
    case Op.AddSaveRefusedLine:
    case Op.AddLeftOutLine:
    case Op.AddSaveTooLargeLine:
    case Op.AddSaveNotDownloadedLine:
    case Op.AddCopyRefusedLine:
    case Op.AddClipboardRefusedLine:
    case Op.AddTableFailedLine:
    case Op.AddListFailedLine:
        list.AddLine(ownLine(data));
        break;
    case Op.LineText:
        self.postMessage(lineTextAnswer(data.token, ownLine(data.line)));
        break;
    case Op.Clear:
        // A copy or a save goes on with the lines it started from, as the window's does.
        if ([...pieceJobs.values()].includes(list)) {
            list = new core.TWebList();
        } else {
            list.Clear();
        }
        break;
    case Op.SetTable:
        full = false;
        list.SetTable(data.expression, data.variables);
        break;
    case Op.AddLine:
        list.AddLine(data.text);
        break;
    case Op.Block: {
        if (full) {
            break;
        }
        let added = true;
        try {
            if (data.block.words) {
                added = list.AddBits(data.block.first, data.block.count, data.block.wordCount,
                    data.block.words);
            } else {
                list.AddText(data.block.bytes, data.block.width, data.block.ends);
            }
        } catch (error) {
            // The tab gave no more memory: the rows held so far stay, and the page ends the
            // run with the window's line.
            full = true;
            self.postMessage(fullMessage(data.run, list.Count(), list.TableRowCount()));
            break;
        }
        if (!added) {
            // Rows this list cannot read: those held so far stay, and the page ends the run
            // with a line that says so rather than count lines that are not there.
            full = true;
            self.postMessage(dropped(data.run, list.Count(), list.TableRowCount()));
        }
        break;
    }
    case Op.Lines: {
        const view = list.View(data.first, data.count, data.column, data.width);
        self.postMessage(linesText(data.token, data.first, data.column, view.text, view.lengths));
        break;
    }
    case Op.Line: {
        const text = list.Line(data.line);
        self.postMessage(lineAnswer(data.token, text, core.RoadTitleText(data.variables, text)));
        break;
    }
    case Op.Copy:
        // Refused before its first piece, as a save is.
        if (data.most < Number.MAX_SAFE_INTEGER && list.CopySize(data.ranges, data.most).bytes > data.most) {
            self.postMessage(copyTooLarge(data.job));
            break;
        }
        pieceJobs.set(data.job, list);
        copyPiece(data.job, data.ranges, 0, data.ranges.length ? data.ranges[0][0] : 0, 0);
        break;
    case Op.Save: {
        // Refused before its first byte when the file would be larger than a download holds,
        // where the page knows a bound.
        const size = data.most < Number.MAX_SAFE_INTEGER ? list.SaveSize(formatsByName.get(data.format), data.most)
            : { bytes: 0 };
        if (size.bytes > data.most) {
            self.postMessage(saveTooLarge(data.job, size.bytes, size.exact, data.most));
            break;
        }
        pieceJobs.set(data.job, list);
        post(data.job, list.SaveBegin(formatsByName.get(data.format)), 0, false);
        savePiece(data.job, 0, list.TableRowCount());
        break;
    }
    case Op.Stop:
        endJob(data.job);
        break;
    case Op.Road:
        self.postMessage(roadLines(core.RowRoadLines(data.expression, data.variables, data.row)));
        break;
    case Op.Forms:
        self.postMessage(formsReport(core.WebForms(data.expression, data.variables)));
        break;
    case Op.MapFile:
        self.postMessage(mapFileText(core.WebMapFile(data.expression, data.variables, data.index, data.tikz)));
        break;
    }
}

// The text of a line of the page's own, told by `data` as the page adds it.
function ownLine(data) {
    switch (data.op) {
    case Op.AddEndLine:
        return core.EndLine(core.TTableEnd[data.end], data.rows, data.variableCount);
    case Op.AddLeftOutLine:
        return core.LeftOutText(data.texts, data.full, data.most);
    case Op.AddPasteTooLongLine:
        return core.PasteTooLongText(data.length, data.most);
    case Op.AddSaveRefusedLine:
        return data.name === null ? core.SaveWhileRunningText()
            : core.SaveWhileSavingText(data.name);
    case Op.AddSaveTooLargeLine:
        return core.SaveTooLargeText(data.name, data.bytes, data.exact, data.most);
    case Op.AddSaveNotDownloadedLine:
        return core.SaveNotDownloadedText(data.name);
    case Op.AddCopyRefusedLine:
        return core.CopyRefusedText(data.lines);
    case Op.AddClipboardRefusedLine:
        return core.ClipboardRefusedText(data.lines);
    case Op.AddTableFailedLine:
        return core.TableFailedText(data.rows, data.variableCount);
    case Op.AddListFailedLine:
        return core.ListFailedText();
    }
    return '';
}

// A list that a new run replaced is freed with the last job that reads it.
function endJob(job) {
    const source = pieceJobs.get(job);
    pieceJobs.delete(job);
    if (source && source !== list && ![...pieceJobs.values()].includes(source)) {
        source.delete();
    }
}

function post(job, bytes, done, last) {
    self.postMessage(piece(job, bytes, done, last), [bytes.buffer]);
}

// Range r of the copy from line `from` on; `done` lines so far. The lines are joined by '\n'.
function copyPiece(job, ranges, r, from, done) {
    if (!pieceJobs.has(job)) {
        return;
    }
    const source = pieceJobs.get(job);
    if (r >= ranges.length) {
        endJob(job);
        post(job, new Uint8Array(0), done, true);
        return;
    }
    const last = Math.min(ranges[r][1], from + pieceRows - 1);
    let bytes = source.TextBytes(from, last);
    const finished = r === ranges.length - 1 && last === ranges[r][1];
    if (finished) {
        bytes = bytes.slice(0, bytes.length - 1);
    }
    done += last - from + 1;
    post(job, bytes, done, false);
    const next = last === ranges[r][1] ? [r + 1, r + 1 < ranges.length ? ranges[r + 1][0] : 0]
        : [r, last + 1];
    setTimeout(() => copyPiece(job, ranges, next[0], next[1], done), 0);
}

function savePiece(job, from, rows) {
    if (!pieceJobs.has(job)) {
        return;
    }
    const source = pieceJobs.get(job);
    if (from >= rows) {
        const end = source.SaveEnd();
        endJob(job);
        post(job, end, rows, true);
        return;
    }
    const last = Math.min(rows, from + pieceRows) - 1;
    post(job, source.SaveRows(from, last), last + 1, false);
    setTimeout(() => savePiece(job, last + 1, rows), 0);
}
