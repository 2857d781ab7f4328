// The edit boxes "Wyrażenie:" and "Zmienne:", and the check box between them. A browser lays
// out the whole text of an input at every change, which for a text of megabytes takes seconds;
// so, as the window's edit box draws only what is in view, the input holds only a window of
// the text around the cursor, and the text, the cursor and the selection are kept here. Every
// change goes through the rules of the window's edit box: of an inserted text what comes
// before its first line break, of it what Windows-1250 holds, and nothing when the field would
// grow past MaxLength. What it leaves out one line says: a paste's at once, typing's once the
// keys have rested for BurstGap, one line for the burst.
import { leftOutLine, pasteTooLongLine } from './messages.js';

export const MaxLength = 4194304;
// A typed burst's left-out is told once the keys have rested this long, as the window does.
const BurstGap = 400;
const WindowChars = 512;
const UndoChars = 16 * MaxLength;

const Edit1 = document.getElementById('Edit1');
const Edit2 = document.getElementById('Edit2');
const CheckBox1 = document.getElementById('CheckBox1');

// A person types at once, into the expression field.
Edit1.focus();
performance.mark('analizator-focused');

// Where the fields' lines go, and what Enter asks for: the page says.
let tell = () => {};
let run = () => {};
export function tellBy(handler) {
    tell = handler;
}
export function onRunKey(handler) {
    run = handler;
}

// What the core tells once it is ready: the characters the fields may hold, as a pattern of
// the others.
let allowedUnits = null;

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
    tell(leftOutLine(inserted, full, MaxLength));
}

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
                tell(pasteTooLongLine(length, MaxLength));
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
            run();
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

const [Edit1Text, Edit2Text] = [new TEdit(Edit1), new TEdit(Edit2)];

CheckBox1.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
        event.preventDefault();
        run();
    }
});

// The characters past ASCII the core's rule lets the fields hold. What was typed before the
// core was there is checked now.
export function takeCharacters(high) {
    const first = allowedUnits === null;
    allowedUnits = new Uint8Array(65536);
    allowedUnits.fill(1, 0, 128);
    for (const point of high) {
        allowedUnits[point] = 1;
    }
    if (!first) {
        return;
    }
    for (const field of [Edit1Text, Edit2Text]) {
        const kept = keepWindows1250(field.value);
        if (kept !== field.value) {
            addLeftOutLine([field.value], false);
        }
        field.value = kept;
    }
}

// What a run reads: the fields as they are, and what the keys typed just before left out
// and have not told (one burst a field).
export function fields() {
    return { expression: Edit1Text.value, typedByHand: CheckBox1.checked, variables: Edit2Text.value };
}

export function takeTypedLeftOut() {
    return [Edit1Text.takeLeftOut(), Edit2Text.takeLeftOut()];
}

// The run's start writes the variables in when "Zmienne:" is unchecked.
export function setVariables(text) {
    Edit2Text.value = text;
}

// Fills the fields from a link, by the rules typing goes by (`variables` null: unchecked);
// returns the texts they refused characters of.
export function fillFields(expression, variables) {
    const refused = [];
    const take = (text) => {
        const cut = keepText(text).slice(0, MaxLength);
        const kept = keepWindows1250(cut);
        if (kept !== cut) {
            refused.push(cut);
        }
        return kept;
    };
    Edit1Text.value = take(expression);
    CheckBox1.checked = variables !== null;
    if (variables !== null) {
        Edit2Text.value = take(variables);
    }
    return refused;
}

export function clearFields() {
    Edit1Text.value = '';
    Edit2Text.value = '';
    CheckBox1.checked = false;
}
