/** The median of values from..to-1 (NaN for none); the values are not changed. */
export function medianOf(values: ArrayLike<number>, from = 0, to = values.length): number {
  const part = Float64Array.from({ length: Math.max(0, to - from) }, (_, i) => values[from + i]).sort();
  const mid = part.length >> 1;
  return part.length === 0 ? NaN : part.length % 2 ? part[mid] : (part[mid - 1] + part[mid]) / 2;
}
