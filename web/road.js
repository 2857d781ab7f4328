// "Pokaż kroki": a panel with the road of a row of the last run's table, made by a job's worker.
import { road } from './messages.js';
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

export async function showRoad(line) {
    if (!isTableRow(line)) {
        return;
    }
    const { expression, variables } = runJob();
    const answer = await lineText(line, variables);
    if (answer === null) {
        return;
    }
    const { text: row, title } = answer;
    const panel = $('RoadPanel');
    $('RoadTitle').textContent = title;
    fillLines($('RoadList'), []);
    panel.hidden = false;
    $('RoadList').focus();
    startJob(road(expression, variables, row), (data) => {
        if (!panel.hidden) {
            fillLines($('RoadList'), data === null ? [coreFacts().jobFailed] : data.lines);
        }
    });
}

export function closeRoad() {
    if ($('RoadPanel').hidden) {
        return false;
    }
    $('RoadPanel').hidden = true;
    focusList();
    return true;
}
