// How the columns of a log that is read or converted a piece at a time make room for more rows:
// by at least doubling, so that growing a row at a time still costs linear time in all.

/** The capacity that holds `needed` entries: `capacity` when it does, else at least twice it (and at least `least`). */
export function capacityFor(capacity: number, needed: number, least = 1024): number {
  return needed <= capacity ? capacity : Math.max(needed, capacity * 2, least);
}

/** `bigger` holding the first `count` entries of `old`: a column given more room. */
export function grown<T extends Float64Array | Uint32Array>(old: T, bigger: T, count: number): T {
  bigger.set(old.subarray(0, count) as never);
  return bigger;
}
