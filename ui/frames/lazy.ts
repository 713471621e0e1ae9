// A component fetched on its first use and kept, so that the first screen's bundle holds only
// what the first screen shows. A failed fetch is tried again on the next use.
export type Fetch<T> = () => Promise<T>;

export function fetchedOnce<T>(load: () => Promise<{ default: T }>): Fetch<T> {
  let loading: Promise<T> | undefined;
  return () =>
    (loading ??= load().then(
      (module) => module.default,
      (error: unknown) => {
        loading = undefined;
        throw error;
      },
    ));
}

// Fetches each of `fetches` once the page has had `delayMs` and then an idle moment, so a later
// screen opens without a wait and the fetching does not compete with the first screen's paint.
// When every fetch has settled, the page carries the performance mark `settledMark`: until then
// the app is still starting, which is what a measurement of the app at rest waits for.
// Returns a function that stops what has not started yet.
export function fetchWhenIdle(fetches: readonly Fetch<unknown>[], delayMs: number, settledMark: string): () => void {
  let idle: number | undefined;
  const timer = setTimeout(() => {
    idle = requestIdleCallback(() => {
      // A failure here is met again, and shown, when the user opens that screen.
      const settled = fetches.map((fetch) => fetch().catch(() => {}));
      Promise.all(settled).then(() => performance.mark(settledMark));
    });
  }, delayMs);
  return () => {
    clearTimeout(timer);
    if (idle !== undefined) cancelIdleCallback(idle);
  };
}
