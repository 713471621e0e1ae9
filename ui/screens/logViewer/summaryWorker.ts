// Finds a log's flight away from the page's thread. Takes the decoded log's
// columns (handed over, not copied), converts them as the page does, and
// answers with the summary.
import { summarizeFlight } from '../../logviewer/analysis/flightSummary';
import { buildLogSeries } from '../../logviewer/logSeries';

// The worker's own scope (the UI is typed for a page's window).
const scope = self as unknown as { onmessage: (event: MessageEvent<Float64Array[]>) => void; postMessage(message: unknown): void };

scope.onmessage = (event) => scope.postMessage(summarizeFlight(buildLogSeries({ numbers: event.data }, { smoothed: false })));
