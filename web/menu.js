// The list's menu: right click, the context-menu key or Shift+F10, the window's five entries;
// about the line under the pointer from the mouse, the current line from the keyboard.
import { lineCount, currentLine, selectedRanges, isTableRow, focusList } from './list.js';
import { holdsTable } from './run.js';
import { startCopy, saveAs } from './copy.js';
import { showRoad } from './road.js';
import { showForms } from './forms.js';

const ListBox1 = document.getElementById('ListBox1');
const Menu1 = document.getElementById('Menu1');

ListBox1.addEventListener('keydown', (event) => {
    if (event.key === 'ContextMenu' || (event.shiftKey && event.key === 'F10')) {
        event.preventDefault();
        openMenu(null);
    }
});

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
        menuLine = lineCount() > 0 ? currentLine() : -1;
        const option = document.getElementById('Line' + menuLine);
        const box = (option || ListBox1).getBoundingClientRect();
        [x, y] = option ? [box.left + 16, box.bottom] : [box.left + 16, box.top + 16];
    }
    const table = holdsTable();
    entry('copy').setAttribute('aria-disabled', String(selectedRanges().length === 0));
    entry('copyAll').setAttribute('aria-disabled', String(lineCount() === 0));
    entry('saveAs').setAttribute('aria-disabled', String(!table));
    entry('road').setAttribute('aria-disabled', String(!(menuLine >= 0 && isTableRow(menuLine))));
    entry('forms').setAttribute('aria-disabled', String(!table));
    Menu1.hidden = false;
    Menu1.style.left = Math.min(x, innerWidth - Menu1.offsetWidth - 4) + 'px';
    Menu1.style.top = Math.min(y, innerHeight - Menu1.offsetHeight - 4) + 'px';
    Menu1.querySelector('[role=menuitem]').focus();
}

function closeMenu() {
    Menu1.hidden = true;
    focusList();
}

// Esc: closes the menu; whether it was open.
export function closeMenuOnEscape() {
    if (Menu1.hidden) {
        return false;
    }
    closeMenu();
    return true;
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
        startCopy(selectedRanges());
    } else if (chosen === 'copyAll') {
        startCopy([[0, lineCount() - 1]]);
    } else if (chosen === 'saveAs') {
        saveAs();
    } else if (chosen === 'road') {
        showRoad(menuLine);
    } else if (chosen === 'forms') {
        showForms();
    }
});
document.addEventListener('mousedown', (event) => {
    if (!Menu1.hidden && !Menu1.contains(event.target)) {
        Menu1.hidden = true;
    }
});
