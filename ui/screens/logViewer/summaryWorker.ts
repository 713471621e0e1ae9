// Finds a log's flight away from the page's thread: the charts are built and
// painted meanwhile. Takes the converted series, answers with the summary.
import { summarizeFlight } from '../../logviewer/analysis/flightSummary';
import type { LogSeries } from '../../logviewer/logSeries';

// The worker's own scope (the UI is typed for a page's window).
const scope = self as unknown as { onmessage: (event: MessageEvent<LogSeries>) => void; postMessage(message: unknown): void };

scope.onmessage = (event) => scope.postMessage(summarizeFlight(event.data));
