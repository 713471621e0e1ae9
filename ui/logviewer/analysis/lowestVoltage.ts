// The lowest battery voltage as recorded, a single-sample glitch aside: the lowest
// reading with a neighbour within 0.1 V of it. A real sag, however short, spans
// two readings at the tag's rates; a reading far below both its neighbours is a
// glitch (a dropped bit, a 0 V row).

const glitch = 0.1;

export function lowestVoltage(values: Float64Array): number | null {
  const n = values.length;
  if (n === 0) return null;
  if (n === 1) return values[0];
  let lowest = Infinity;
  for (let i = 0; i < n; i++) {
    const v = values[i];
    const near = (i > 0 && Math.abs(values[i - 1] - v) <= glitch) || (i + 1 < n && Math.abs(values[i + 1] - v) <= glitch);
    if (near && v < lowest) lowest = v;
  }
  return Number.isFinite(lowest) ? lowest : null;
}
