// Axis ranges for the log charts.

function finiteExtent(values: ArrayLike<number | null>): [number, number] | null {
  let low = Infinity;
  let high = -Infinity;
  for (let i = 0; i < values.length; i++) {
    const value = values[i];
    if (value === null || !Number.isFinite(value)) continue;
    if (value < low) low = value;
    if (value > high) high = value;
  }
  return low <= high ? [low, high] : null;
}

// A range around a single value, so that a flat line or a lone point sits in the middle.
function around(value: number): [number, number] {
  const half = Math.abs(value) * 0.01 || 1;
  return [value - half, value + half];
}

// The time axis runs over the range asked for (the first and last row's time,
// or a zoom); when that is not a pair of numbers (a time stamp read NaN), over
// the times that are.
export function timeRange(min: number | null, max: number | null, times: ArrayLike<number>): [number, number] {
  let range: [number, number] | null = min != null && max != null && Number.isFinite(min) && Number.isFinite(max) ? [min, max] : null;
  range ??= finiteExtent(times);
  if (range === null) return [0, 1];
  if (range[0] > range[1]) range = [range[1], range[0]];
  return range[0] === range[1] ? around(range[0]) : range;
}

// The value axis fits the values shown, with a little room above and below,
// and is not stretched to reach zero.
export function valueRange(min: number | null, max: number | null): [number, number] {
  if (min == null || max == null || !Number.isFinite(min) || !Number.isFinite(max)) return [0, 1];
  if (min === max) return around(min);
  const pad = (max - min) * 0.05;
  return [min - pad, max + pad];
}
