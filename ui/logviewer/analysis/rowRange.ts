// The rows of a log whose time lies in [T1, T2], bounds included.
//
// A tag's log has its times in ascending order, and then the rows are one
// stretch found by binary search, handed out as views without copying. Whether
// they ascend is checked (one pass), not assumed: in a log whose times do not
// (a clock reset, a dropped bit in a time stamp), every row is tested and the
// rows found are gathered in time order, rows of equal time in record order.
// A row whose time is not a number is in no range.
import { firstAtOrAfter, lastAtOrBefore, timesAscend } from './track';

export interface RowsInRange {
  /** The lower and upper bound as used (given in either order). */
  from: number;
  to: number;
  /** The rows' times, ascending. */
  time: Float64Array;
  /** A series' values at the same rows, in the same order. */
  values(series: Float64Array): Float64Array;
}

export function rowsInRange(time: Float64Array, t1: number, t2: number): RowsInRange {
  const from = Math.min(t1, t2);
  const to = Math.max(t1, t2);
  if (timesAscend(time)) {
    const first = firstAtOrAfter(time, from);
    const end = Number.isNaN(from) || Number.isNaN(to) ? first : lastAtOrBefore(time, to, first) + 1;
    return { from, to, time: time.subarray(first, end), values: (series) => series.subarray(first, end) };
  }
  const rows: number[] = [];
  for (let i = 0; i < time.length; i++) if (time[i] >= from && time[i] <= to) rows.push(i);
  rows.sort((a, b) => time[a] - time[b] || a - b);
  const gather = (series: Float64Array) => Float64Array.from(rows, (i) => series[i]);
  return { from, to, time: gather(time), values: gather };
}
