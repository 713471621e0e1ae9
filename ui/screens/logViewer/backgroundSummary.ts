// The flight summary of a log, computed in a worker so that it does not hold up
// the page; where the page cannot start one (the tests' Node, a web view that
// refuses it), or the worker fails, on the page's thread instead.
//
// The worker is handed the decoded log's number columns, not sent a copy: a copy
// of 250 000 rows costs the page's thread tens of milliseconds. The columns are
// gone from the page afterwards; it must have converted them already.
import { summarizeFlight, type FlightSummary, type NoFlight } from '../../logviewer/analysis/flightSummary';
import type { LogSeries } from '../../logviewer/logSeries';

export type Summary = FlightSummary | NoFlight;

const startWorker = () => new Worker(new URL('./summaryWorker.ts', import.meta.url), { type: 'module' });

// A worker started while the log still arrives: its start-up (loading its script) is then done by
// the time the summary is asked for, instead of after the last row.
let waiting: Worker | null = null;

/** Starts the next summary's worker ahead of it; nothing where the page cannot start one. */
export function prepareSummary(): void {
  if (typeof Worker === 'undefined' || waiting) return;
  try {
    waiting = startWorker();
  } catch {
    // Started when asked for instead (or the summary runs on the page's thread).
    waiting = null;
  }
}

function inWorker(numbers: readonly Float64Array[]): Promise<Summary> {
  const worker = waiting ?? startWorker();
  waiting = null;
  return new Promise<Summary>((resolve, reject) => {
    worker.onmessage = (event: MessageEvent<Summary>) => resolve(event.data);
    worker.onerror = (event) => reject(new Error(event.message || 'The summary worker failed'));
    worker.onmessageerror = () => reject(new Error('The summary worker sent what could not be read'));
    worker.postMessage(numbers, numbers.map((column) => column.buffer));
  }).finally(() => worker.terminate());
}

/** The summary of `raw`, the values converted from `numbers`; `numbers` are handed to the worker. */
export async function summarizeInBackground(numbers: readonly Float64Array[], raw: LogSeries): Promise<Summary> {
  if (typeof Worker === 'undefined') return summarizeFlight(raw);
  try {
    return await inWorker(numbers);
  } catch {
    // The worker could not run it; the same computation here gives the same summary.
    return summarizeFlight(raw);
  }
}
