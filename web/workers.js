// The workers: one script for the table's, the list's and the jobs' (the core before it in
// one blob), each with the handler that tells when it dies; and the job's worker of the menu.
import { Op } from './messages.js';

const source = (id) => document.getElementById(id).textContent;
const workerUrl = URL.createObjectURL(new Blob([source('CoreSource'), '\n', source('WorkerSource')],
    { type: 'text/javascript' }));

// A worker that dies (an exception it does not catch, a core that does not load) calls its
// onFailure once, whenever that comes; `failed` tells one that died before it was given any.
export function spawn(url = workerUrl) {
    const worker = new Worker(url);
    worker.failed = false;
    worker.onFailure = null;
    const fail = () => {
        if (!worker.failed) {
            worker.failed = true;
            worker.terminate();
            if (worker.onFailure) {
                worker.onFailure();
            }
        }
    };
    worker.addEventListener('error', (event) => {
        event.preventDefault();
        fail();
    });
    worker.addEventListener('messageerror', fail);
    worker.addEventListener('message', (event) => {
        if (event.data.op === Op.CoreFailed) {
            fail();
        }
    });
    return worker;
}

// The page's test makes workers fail through AnalizatorTestHook: `coreFails`, the core of a
// table's or a job's worker does not load; `throws`, a table's worker throws after the first
// block it hands over.
export function testHook() {
    return window.AnalizatorTestHook || {};
}

let failingCoreUrl = null;
export function failingWorker() {
    if (failingCoreUrl === null) {
        failingCoreUrl = URL.createObjectURL(new Blob([
            'function createCore() { return Promise.reject(new Error("coreFails")); }\n',
            source('WorkerSource')], { type: 'text/javascript' }));
    }
    return spawn(failingCoreUrl);
}

// The road of a row and the forms are made by a worker of their own, ended when not wanted.
let jobWorker = null;
export function startJob(message, onDone) {
    if (jobWorker) {
        jobWorker.terminate();
    }
    const worker = testHook().coreFails ? failingWorker() : spawn();
    jobWorker = worker;
    worker.onmessage = (event) => {
        if (jobWorker === worker && event.data.op !== Op.Hello && event.data.op !== Op.CoreFailed) {
            jobWorker = null;
            worker.terminate();
            onDone(event.data);
        }
    };
    worker.onFailure = () => {
        if (jobWorker === worker) {
            jobWorker = null;
            onDone(null);
        }
    };
    worker.postMessage(message);
}

export function stopJob() {
    if (jobWorker) {
        jobWorker.terminate();
        jobWorker = null;
    }
}
