// The flight summary of a log, computed in a worker so that it does not hold up
// the charts; where the page cannot start one (the tests' Node, a web view that
// refuses it), or the worker fails, on the page's thread instead.
import { summarizeFlight, type FlightSummary, type NoFlight } from '../../logviewer/analysis/flightSummary';
import type { LogSeries } from '../../logviewer/logSeries';

export type Summary = FlightSummary | NoFlight;

function inWorker(series: LogSeries): Promise<Summary> {
  const worker = new Worker(new URL('./summaryWorker.ts', import.meta.url), { type: 'module' });
  return new Promise<Summary>((resolve, reject) => {
    worker.onmessage = (event: MessageEvent<Summary>) => resolve(event.data);
    worker.onerror = (event) => reject(new Error(event.message || 'The summary worker failed'));
    worker.onmessageerror = () => reject(new Error('The summary worker sent what could not be read'));
    // A copy: the page keeps the series for the Raw values and the selection.
    worker.postMessage(series);
  }).finally(() => worker.terminate());
}

export async function summarizeInBackground(series: LogSeries): Promise<Summary> {
  if (typeof Worker === 'undefined') return summarizeFlight(series);
  try {
    return await inWorker(series);
  } catch {
    // The worker could not run it; the same computation here gives the same summary.
    return summarizeFlight(series);
  }
}
