// Binary searches over time stamps in ascending order, shared by the charts'
// windows and the flight analysis, and the check that they do ascend.

/** Whether the time stamps from row `from` on keep to time order, each against the one before it (NaN breaks it). */
export function timesAscend(time: Float64Array, from = 0): boolean {
  for (let i = Math.max(1, from); i < time.length; i++) if (!(time[i] >= time[i - 1])) return false;
  return true;
}

/** The first index whose time is at least `t` (the length when none is). */
export function firstAtOrAfter(time: Float64Array, t: number, from = 0): number {
  let low = from;
  let high = time.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if (time[mid] < t) low = mid + 1;
    else high = mid;
  }
  return low;
}

/** The last index whose time is at most `t` (from − 1 when none is). */
export function lastAtOrBefore(time: Float64Array, t: number, from = 0): number {
  let low = from;
  let high = time.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if (time[mid] <= t) low = mid + 1;
    else high = mid;
  }
  return low - 1;
}
