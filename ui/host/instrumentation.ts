// Named instants on the page's performance timeline (User Timing), so that a
// profiler, a benchmark or an end-to-end test can split a long operation into
// its steps from outside. Every mark the UI sets is named here, and nothing
// else in the UI touches the timeline. Each costs a few microseconds.
export const marks = {
  replyReceived: 'corvane:reply-received',
  replyBytes: 'corvane:reply-bytes',
  replyJoined: 'corvane:reply-joined',
  logRequested: 'corvane:log-requested',
  logDecoded: 'corvane:log-decoded',
  logSeries: 'corvane:log-series',
  // A loaded log's values converted to their units (the raw values).
  logRawSeries: 'corvane:log-raw-series',
  // A loaded log's flight summary is asked for.
  logSummaryRequested: 'corvane:log-summary-requested',
  // The flight summary of a loaded log has been handed to its worker.
  logSummaryStarted: 'corvane:log-summary-started',
  // The flight summary of a loaded log has arrived.
  logSummarized: 'corvane:log-summarized',
  logChartsBuilt: 'corvane:log-charts-built',
  logPainted: 'corvane:log-painted',
  // "Flight report": clicked; its page laid out for printing; the host answered (saved or cancelled).
  reportRequested: 'corvane:report-requested',
  reportLaidOut: 'corvane:report-laid-out',
  reportSaved: 'corvane:report-saved',
  // The charts of the rows so far have been painted while the log still arrives (the last such frame).
  logArrivingPainted: 'corvane:log-arriving-painted',
  // One per file list received by the stored logs screen; tests count them.
  storeListReceived: 'store-list-received',
} as const;

export type MarkName = (typeof marks)[keyof typeof marks];

function timelineAvailable(): boolean {
  return typeof performance !== 'undefined' && typeof performance.mark === 'function';
}

// A step of an operation: only the latest instant of each name is kept.
export function markStep(name: MarkName, detail?: Record<string, number>): void {
  if (!timelineAvailable()) return;
  performance.clearMarks(name);
  performance.mark(name, detail ? { detail } : undefined);
}

// Events counted so far, by name, since the page opened.
const eventCounts = new Map<MarkName, number>();

// How many instants of one counted event the timeline keeps at most: a page open for days
// must not grow its timeline with every event.
export const keptEventMarks = 100;

// An event that is counted: each instant carries its number since the page opened
// (`detail.count`); the latest instants are kept, at most `keptEventMarks` of them.
export function markEach(name: MarkName): void {
  if (!timelineAvailable()) return;
  const count = (eventCounts.get(name) ?? 0) + 1;
  eventCounts.set(name, count);
  if (count > 1 && (count - 1) % keptEventMarks === 0) performance.clearMarks(name);
  performance.mark(name, { detail: { count } });
}

// A step that is done once what changed is on screen: marked in the frame after the next
// one (the next frame paints the change; the one after it starts once that is shown).
// Answers a function that drops the mark if it is not set yet.
export function markWhenPainted(name: MarkName, detail?: Record<string, number>): () => void {
  if (typeof requestAnimationFrame !== 'function') return () => {};
  let frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(() => markStep(name, detail));
  });
  return () => cancelAnimationFrame(frame);
}
