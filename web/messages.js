// Every message between the page and its workers: its name (`op`) and what it carries. The
// page and the workers' script both make them here and read them by these names. The core's
// enums cross by their names, since a message cannot carry their values.

export const Op = Object.freeze({
    // Any worker to the page.
    Hello: 'hello',
    CoreFailed: 'coreFailed',
    // The page and a table's worker.
    Table: 'table',
    Block: 'block',
    Done: 'done',
    // The page and the list's worker, both ways unless said.
    Start: 'start',
    Progress: 'progress',
    Clear: 'clear',
    SetTable: 'setTable',
    AddLine: 'addLine',
    Lines: 'lines',
    Line: 'line',
    LineText: 'lineText',
    Full: 'full',
    Dropped: 'dropped',
    Copy: 'copy',
    CopyTooLarge: 'copyTooLarge',
    Save: 'save',
    SaveTooLarge: 'saveTooLarge',
    Piece: 'piece',
    Stop: 'stop',
    // The page and a job's worker.
    Road: 'road',
    Forms: 'forms',
    MapFile: 'mapFile',
    // The page's own lines, the core's texts made in the list's worker.
    AddEndLine: 'addEndLine',
    AddLeftOutLine: 'addLeftOutLine',
    AddPasteTooLongLine: 'addPasteTooLongLine',
    AddSaveRefusedLine: 'addSaveRefusedLine',
    AddSaveTooLargeLine: 'addSaveTooLargeLine',
    AddSaveNotDownloadedLine: 'addSaveNotDownloadedLine',
    AddCopyRefusedLine: 'addCopyRefusedLine',
    AddClipboardRefusedLine: 'addClipboardRefusedLine',
    AddTableFailedLine: 'addTableFailedLine',
    AddListFailedLine: 'addListFailedLine',
});

// From a worker, once its core is ready or has failed to load.

// The characters past ASCII the fields take, the formats of "Zapisz jako…" ({ name,
// extension, filter, mime }), the texts that take no value, and the line of a job whose
// worker died.
export function hello(high, formats, texts, jobFailed) {
    return { op: Op.Hello, high, formats, texts, jobFailed };
}

export function coreFailed() {
    return { op: Op.CoreFailed };
}

// A table.

// To a table's worker: run `run`'s table, its blocks no larger than byteLimit; failAfterBlock
// is the page's test of a worker that dies.
export function table(run, expression, variables, byteLimit, failAfterBlock) {
    return { op: Op.Table, run, expression, variables, byteLimit, failAfterBlock };
}

// From a table's worker to the page, and on to the list's: rows of run `run`, as bits
// ({ first, count, wordCount, words, rows }) or as text ({ bytes, width, ends, rows }).
export function block(run, block) {
    return { op: Op.Block, run, block };
}

// The buffers a block's message moves rather than copies.
export function blockTransfer(block) {
    const transfer = [block.words ? block.words.buffer : block.bytes.buffer];
    if (block.ends) {
        transfer.push(block.ends.buffer);
    }
    return transfer;
}

// From a table's worker: the table ended; summary.end names the core's TTableEnd.
export function done(run, summary) {
    return { op: Op.Done, run, summary };
}

// The list's worker.

// The run's start, the core's StartWebRun; its answer carries the token and what the core
// returned (check named as the core's TCheckCode).
export function start(token, expression, typedByHand, variables) {
    return { op: Op.Start, token, expression, typedByHand, variables };
}

export function started(token, start) {
    return Object.assign({ op: Op.Start, token }, start);
}

// The progress bar's text for `done` of `total` rows; the answer carries the counts asked.
export function progress(done, total) {
    return { op: Op.Progress, done, total };
}

export function progressText(done, total, text) {
    return { op: Op.Progress, done, total, text };
}

export function clear() {
    return { op: Op.Clear };
}

// The rows that follow are the table of `expression` over `variables`.
export function setTable(expression, variables) {
    return { op: Op.SetTable, expression, variables };
}

export function addLine(text) {
    return { op: Op.AddLine, text };
}

// `count` lines from `first`, `width` characters of each from `column`; the answer carries
// them joined by '\n' with each line's whole length.
export function lines(token, first, count, column, width) {
    return { op: Op.Lines, token, first, count, column, width };
}

export function linesText(token, first, column, text, lengths) {
    return { op: Op.Lines, token, first, column, text, lengths };
}

// One line and the title of its road over `variables`.
export function line(token, line, variables) {
    return { op: Op.Line, token, line, variables };
}

export function lineAnswer(token, text, title) {
    return { op: Op.Line, token, text, title };
}

// The text of one of the page's own lines (`line`, as it would be added), to show over the list.
export function lineText(token, line) {
    return { op: Op.LineText, token, line };
}

export function lineTextAnswer(token, text) {
    return { op: Op.LineText, token, text };
}

// The list took no more of run `run`'s rows: out of memory (full), or rows it cannot read
// (dropped). It holds `count` lines, `tableRows` of them the table's.
export function full(run, count, tableRows) {
    return { op: Op.Full, run, count, tableRows };
}

export function dropped(run, count, tableRows) {
    return { op: Op.Dropped, run, count, tableRows };
}

// A copy of the lines in `ranges` ([first, last] pairs), refused past `most` bytes.
export function copy(job, ranges, most) {
    return { op: Op.Copy, job, ranges, most };
}

export function copyTooLarge(job) {
    return { op: Op.CopyTooLarge, job };
}

// A save of the table in the format named `format`, refused past `most` bytes.
export function save(job, format, most) {
    return { op: Op.Save, job, format, most };
}

export function saveTooLarge(job, bytes, exact, most) {
    return { op: Op.SaveTooLarge, job, bytes, exact, most };
}

// A piece of a copy or a save: its bytes, the lines or rows done with it, whether it is the last.
export function piece(job, bytes, done, last) {
    return { op: Op.Piece, job, bytes, done, last };
}

export function stop(job) {
    return { op: Op.Stop, job };
}

// A job's worker: the road of a row, the forms of a run's expressions.

export function road(expression, variables, row) {
    return { op: Op.Road, expression, variables, row };
}

export function roadLines(lines) {
    return { op: Op.Road, lines };
}

export function forms(expression, variables) {
    return { op: Op.Forms, expression, variables };
}

export function formsReport(report) {
    return { op: Op.Forms, report };
}

// "Zapisz siatkę…": the map of part `index` as a file, SVG or with `tikz` LaTeX.
export function mapFile(expression, variables, index, tikz) {
    return { op: Op.MapFile, expression, variables, index, tikz };
}

export function mapFileText(text) {
    return { op: Op.MapFile, text };
}

// The page's own lines: each the core's text of what it carries.

// Why a table stopped short: `end` names the core's TTableEnd.
export function endLine(end, rows, variableCount) {
    return { op: Op.AddEndLine, end, rows, variableCount };
}

// What the fields left out of `texts` inserted, and whether the field was full.
export function leftOutLine(texts, full, most) {
    return { op: Op.AddLeftOutLine, texts, full, most };
}

export function pasteTooLongLine(length, most) {
    return { op: Op.AddPasteTooLongLine, length, most };
}

// A save refused during a run (name null) or during the save of `name`.
export function saveRefusedLine(name) {
    return { op: Op.AddSaveRefusedLine, name };
}

export function saveTooLargeLine(name, bytes, exact, most) {
    return { op: Op.AddSaveTooLargeLine, name, bytes, exact, most };
}

export function saveNotDownloadedLine(name) {
    return { op: Op.AddSaveNotDownloadedLine, name };
}

export function copyRefusedLine(lines) {
    return { op: Op.AddCopyRefusedLine, lines };
}

export function clipboardRefusedLine(lines) {
    return { op: Op.AddClipboardRefusedLine, lines };
}

export function tableFailedLine(rows, variableCount) {
    return { op: Op.AddTableFailedLine, rows, variableCount };
}

export function listFailedLine() {
    return { op: Op.AddListFailedLine };
}
