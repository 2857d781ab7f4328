// "Kopiuj", "Kopiuj wszystko" and "Zapisz jako…": copies and saves come from the list worker
// in pieces; the clipboard and the download take a blob made of them, so the page never holds
// the text as one string.
import {
    Op, stop, copy, save, copyRefusedLine, clipboardRefusedLine, saveRefusedLine, saveTooLargeLine,
    saveNotDownloadedLine,
} from './messages.js';
import {
    post, listen, onFailure, busyWhile, updateBusy, coreFacts, focusList, hasTableRows,
    tableRowsShown, selectedRanges, say,
} from './list.js';
import { ProgressDelay, runActive, updateProgress, progressOf } from './run.js';

// The largest download or copy the page makes. Chromium's blob store holds 500 MB in all, a
// download's or the clipboard's blob among them, and a blob past that reads back as an error,
// or the clipboard takes nothing of it (the margin leaves room for the page's other blobs);
// Firefox held 3 GB and more, and there the check of the finished blob alone bounds them.
const MostDownloadBytes = /Chrom(e|ium)\//.test(navigator.userAgent) ? 496 * 2 ** 20
    : Number.MAX_SAFE_INTEGER;

const $ = (id) => document.getElementById(id);

const copyJob = { number: 0, active: false, writing: false, shown: false, done: 0, total: 0, resolve: null };
const saveJob = { number: 0, active: false, writing: false, shown: false, done: 0, total: 0, blob: null, name: '', type: '' };
let lastSaveFormat = 'text';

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
        post(stop(job === copyJob ? 'copy' + job.number : 'save' + job.number));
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

export function startCopy(ranges) {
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
    post(copy('copy' + number, ranges, MostDownloadBytes));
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
            say(clipboardRefusedLine(lines));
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
                say(copyRefusedLine(total));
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
        say(saveNotDownloadedLine(name));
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

export function saveAs() {
    if (runActive()) {
        say(saveRefusedLine(null));
        return;
    }
    if (saveJob.active) {
        say(saveRefusedLine(saveJob.name));
        return;
    }
    if (!hasTableRows()) {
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
    focusList();
    const number = beginPieces(saveJob, tableRowsShown());
    saveJob.blob = new Blob([]);
    const { extension, mime } = coreFacts().formats.get(format);
    saveJob.name = 'tabela.' + extension;
    saveJob.type = mime;
    post(save('save' + number, format, MostDownloadBytes));
});
$('SaveDialog').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.target.id === 'SaveFormat') {
        event.preventDefault();
        $('SaveButton').click();
    }
});

// Esc: a copy or a save going on stops; whether there was one.
export function stopCopyOrSave() {
    for (const job of [copyJob, saveJob]) {
        if (job.active) {
            stopPieces(job);
            return true;
        }
    }
    return false;
}

export function closeSaveDialog() {
    if ($('SaveDialog').hidden) {
        return false;
    }
    $('SaveDialog').hidden = true;
    focusList();
    return true;
}

document.getElementById('ListBox1').addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && event.code === 'KeyC') {
        event.preventDefault();
        startCopy(selectedRanges());
    }
});

listen(Op.Piece, receivePiece);
listen(Op.CopyTooLarge, (data) => {
    if (copyJob.active && data.job === 'copy' + copyJob.number) {
        const lines = copyJob.total;
        stopPieces(copyJob);
        say(copyRefusedLine(lines));
    }
});
listen(Op.SaveTooLarge, (data) => {
    if (saveJob.active && data.job === 'save' + saveJob.number) {
        stopPieces(saveJob);
        say(saveTooLargeLine(saveJob.name, data.bytes, data.exact, data.most));
    }
});
listen(Op.Hello, (data, first) => {
    if (!first) {
        return;
    }
    const choice = $('SaveFormat');
    for (const format of data.formats) {
        const option = document.createElement('option');
        option.value = format.name;
        option.textContent = format.filter;
        choice.appendChild(option);
    }
    lastSaveFormat = data.formats[0].name;
});
onFailure(() => {
    stopPieces(copyJob);
    stopPieces(saveJob);
});
busyWhile(() => copyJob.active || copyJob.writing || saveJob.active || saveJob.writing);
progressOf(() => copyJob.active ? copyJob : null);
progressOf(() => saveJob.active ? saveJob : null);
