// The page: the window's controls and behaviour over the core. Tables, copies, saves, roads
// and forms are made in workers; this thread only reads the fields, draws the lines in view
// and passes blocks on, so that it is never held long. Each part is a module of its own; this
// one joins them: what the fields say, Esc, and the link the page opens with.
import { Op } from './messages.js';
import { tellBy, takeCharacters, fillFields, clearFields } from './fields.js';
import { listen, whenCoreReady, say, showHeldLines, clearLines } from './list.js';
import { readLink, onLinkChange } from './address.js';
import { analyze, stopRun, cancelRun } from './run.js';
import { stopCopyOrSave, closeSaveDialog } from './copy.js';
import { closeRoad } from './road.js';
import { formsEscape } from './forms.js';
import { closeMenuOnEscape } from './menu.js';

tellBy(say);
listen(Op.Hello, (data) => takeCharacters(data.high));

// Esc closes what is open on top, else stops what goes on.
document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
        event.preventDefault();
        // Each says whether it took the key.
        closeMenuOnEscape() || closeSaveDialog() || closeRoad() || formsEscape() || stopCopyOrSave()
            || cancelRun();
    }
}, true);

// A page opened with a link runs it; Back and Forward run the link they return to. Returns
// whether there was one.
function runLink() {
    const link = readLink();
    if (link === null) {
        return false;
    }
    analyze(fillFields(link.expression, link.variables));
    return true;
}

onLinkChange(async () => {
    await whenCoreReady();
    if (!runLink()) {
        stopRun();
        showHeldLines();
        clearFields();
        clearLines();
    }
});

whenCoreReady().then(() => {
    runLink();
    performance.mark('analizator-ready');
    document.documentElement.dataset.ready = 'true';
});
