// The keys of a focused log chart: ← and → move the readout one row, + and −
// zoom in and out around it (by a factor of two), 0 shows the whole log again.
// A readout moved past the window's edge takes the window along with it.
import type { TimeWindow } from './chartGroup';
import { firstAtOrAfter } from './timeSearch';

export interface ChartKeyState {
  /** The log's times in ascending order. */
  time: Float64Array;
  /** The row the readout shows, or null before the first key. */
  row: number | null;
  /** The time range on screen. */
  window: readonly [number, number];
  /** The whole log's time range. */
  whole: readonly [number, number];
}

export interface ChartKeyResult {
  row: number | null;
  /** The window to show; null for the whole log. */
  window: TimeWindow;
}

const zoomFactor = 2;
// A zoom in stops at a window that still holds this many rows' intervals.
const fewestIntervals = 4;

/** The first row whose time is at least `t` (the last row when none is). */
function rowAtOrAfter(time: Float64Array, t: number): number {
  return Math.max(0, Math.min(firstAtOrAfter(time, t), time.length - 1));
}

function windowOrWhole(window: readonly [number, number], whole: readonly [number, number]): TimeWindow {
  return window[0] <= whole[0] && window[1] >= whole[1] ? null : [window[0], window[1]];
}

function moved(state: ChartKeyState, step: 1 | -1): ChartKeyResult {
  const { time, window } = state;
  const start = state.row ?? rowAtOrAfter(time, (window[0] + window[1]) / 2);
  const row = state.row === null ? start : Math.min(time.length - 1, Math.max(0, start + step));
  const t = time[row];
  const width = window[1] - window[0];
  if (t < window[0]) return { row, window: windowOrWhole([t, t + width], state.whole) };
  if (t > window[1]) return { row, window: windowOrWhole([t - width, t], state.whole) };
  return { row, window: windowOrWhole(window, state.whole) };
}

function zoomed(state: ChartKeyState, factor: number): ChartKeyResult {
  const { time, row, window, whole } = state;
  const centre = row === null ? (window[0] + window[1]) / 2 : time[row];
  const from = centre - (centre - window[0]) * factor;
  const to = centre + (window[1] - centre) * factor;
  const rowInterval = (whole[1] - whole[0]) / Math.max(1, time.length - 1);
  if (factor < 1 && to - from < fewestIntervals * rowInterval) return { row, window: windowOrWhole(window, whole) };
  return { row, window: windowOrWhole([Math.max(whole[0], from), Math.min(whole[1], to)], whole) };
}

/** What `key` does to a chart in `state`; null for a key the chart does not take. */
export function chartKey(key: string, state: ChartKeyState): ChartKeyResult | null {
  if (state.time.length === 0) return null;
  switch (key) {
    case 'ArrowLeft':
      return moved(state, -1);
    case 'ArrowRight':
      return moved(state, 1);
    case '+':
    case '=':
      return zoomed(state, 1 / zoomFactor);
    case '-':
    case '_':
      return zoomed(state, zoomFactor);
    case '0':
      return { row: state.row, window: null };
    default:
      return null;
  }
}
