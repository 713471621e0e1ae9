// What the log charts draw over their series, the same on every chart of a
// screen: the flight's event markers, a selected time range, and a fitted curve
// (on the one chart whose series it fits). The screen sets it; each chart
// listens and redraws its canvas, without new data.

export interface EventMark {
  label: string;
  time: number;
}

export interface FittedCurve {
  /** Title of the chart that shows the fitted series. */
  chart: string;
  time: Float64Array;
  values: Float64Array;
}

export interface Overlay {
  /** Empty when the markers are hidden. */
  events: readonly EventMark[];
  /** From, to (from ≤ to); null without a selection. */
  selection: readonly [number, number] | null;
  fit: FittedCurve | null;
}

type Listener = (overlay: Overlay) => void;

export class ChartOverlay {
  private current: Overlay = { events: [], selection: null, fit: null };
  private readonly listeners = new Set<Listener>();

  get value(): Overlay {
    return this.current;
  }

  set(change: Partial<Overlay>): void {
    const next = { ...this.current, ...change };
    if (next.events === this.current.events && next.selection === this.current.selection && next.fit === this.current.fit) return;
    this.current = next;
    for (const listener of this.listeners) listener(next);
  }

  /** Calls `listener` on every change; the returned function stops it. */
  listen(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}
