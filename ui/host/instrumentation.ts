// Named instants on the page's performance timeline (User Timing), so that a
// profiler or a benchmark can split a long operation into its steps. Costs a
// few microseconds and keeps only the latest instant of each name.
export function markStep(name: string, detail?: Record<string, number>): void {
  if (typeof performance === 'undefined' || typeof performance.mark !== 'function') return;
  performance.clearMarks(name);
  performance.mark(name, detail ? { detail } : undefined);
}
