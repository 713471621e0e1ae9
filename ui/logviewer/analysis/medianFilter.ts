// A running median over five neighbouring samples: one or two wild samples in a
// row (an ejection spike, a dropped bit) vanish, while a step keeps its place
// to the sample and a plateau three samples wide or more keeps its value.
// The comparisons are made without branches (see branchless.ts), so the median
// is one of the five values to within a few ulps of the largest of them.
import { blockEnd, blockRows } from './blocks';

// A copy of branchless.ts's two, kept here for the loop below (see there).
const lower = (a: number, b: number) => (a + b - Math.abs(a - b)) * 0.5;
const higher = (a: number, b: number) => (a + b + Math.abs(a - b)) * 0.5;

function medianOfThree(a: number, b: number, c: number): number {
  return higher(lower(a, b), lower(higher(a, b), c));
}

function medianOfFive(a: number, b: number, c: number, d: number, e: number): number {
  // Of a, b, c, d, the larger pair minimum and the smaller pair maximum are the
  // middle two, whichever way the four are paired; the median of the five is
  // the median of those two and e.
  return medianOfThree(e, higher(lower(a, b), lower(c, d)), lower(higher(a, b), higher(c, d)));
}

function filterBlock(values: Float64Array, out: Float64Array, from: number, to: number): void {
  for (let i = from; i < to; i++) out[i] = medianOfFive(values[i - 2], values[i - 1], values[i], values[i + 1], values[i + 2]);
}

/**
 * The median of each sample with its two neighbours on either side; at the ends,
 * of the three samples nearest the end. Fewer than three samples are copied.
 */
export function medianFilter(values: Float64Array): Float64Array {
  const n = values.length;
  if (n < 3) return values.slice();
  const out = new Float64Array(n);
  out[0] = out[1] = medianOfThree(values[0], values[1], values[2]);
  out[n - 1] = out[n - 2] = medianOfThree(values[n - 3], values[n - 2], values[n - 1]);
  for (let from = 2; from < n - 2; from += blockRows) filterBlock(values, out, from, blockEnd(from, n - 2));
  return out;
}
