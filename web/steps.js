// "Pokaż kroki": a panel with the road of a row of the last run's table, made by a job's worker.
import { steps } from './messages.js';
import { startJob } from './workers.js';
import { coreFacts, focusList, isTableRow, lineText } from './list.js';
import { runJob } from './run.js';

const $ = (id) => document.getElementById(id);

// A panel's lines, as options of its list.
export function fillLines(element, lines) {
    element.textContent = '';
    for (const line of lines) {
        const item = document.createElement('li');
        item.setAttribute('role', 'option');
        item.textContent = line;
        element.appendChild(item);
    }
}

export async function showSteps(line) {
    if (!isTableRow(line)) {
        return;
    }
    const { expression, variables } = runJob();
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
    startJob(steps(expression, variables, row), (data) => {
        if (!panel.hidden) {
            fillLines($('StepsList'), data === null ? [coreFacts().jobFailed] : data.lines);
        }
    });
}

export function closeSteps() {
    if ($('StepsPanel').hidden) {
        return false;
    }
    $('StepsPanel').hidden = true;
    focusList();
    return true;
}
