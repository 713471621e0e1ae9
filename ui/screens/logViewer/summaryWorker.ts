// Finds a log's flight away from the page's thread. Takes the decoded log's
// columns (handed over, not copied), converts them as the page does, and
// answers with the summary, handing back its vertical speed columns the same way.
import { summarizeFlight } from '../../logviewer/analysis/flightSummary';
import { buildLogSeries } from '../../logviewer/logSeries';

// The worker's own scope (the UI is typed for a page's window).
const scope = self as unknown as { onmessage: (event: MessageEvent<Float64Array[]>) => void; postMessage(message: unknown, transfer: Transferable[]): void };

scope.onmessage = (event) => {
  const summary = summarizeFlight(buildLogSeries({ numbers: event.data }, { smoothed: false }));
  const columns = summary.kind === 'flight' ? [...new Set([summary.speedTime.buffer, summary.speed.buffer])] : [];
  scope.postMessage(summary, columns as ArrayBuffer[]);
};
