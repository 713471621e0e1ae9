// Binary searches over time stamps in ascending order, shared by the charts'
// windows and the flight analysis.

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
