// The smaller and the larger of two numbers without a branch:
// min(a, b) = (a + b − |a − b|) ÷ 2. On noisy values a comparison is a guess the
// processor loses half the time, which made whole-log loops several times
// slower. The result is one of the two to within the rounding of their sum: a
// few ulps of the larger, so 10¹³ beside 10² leaves an error of about 10⁻³.
//
// Modules whose loops use them keep their own copies of these two lines: the
// test runner reaches another module's functions through an object, a lookup
// per sample that made the flight summary three times slower there.

export const lower = (a: number, b: number) => (a + b - Math.abs(a - b)) * 0.5;
export const higher = (a: number, b: number) => (a + b + Math.abs(a - b)) * 0.5;

// Neither may start from an infinity: ∞ − ∞ is NaN.

/** Largest value less smallest value (the loop alone: see blocks.ts); NaN when empty. */
export function spread(values: Float64Array): number {
  let low = values[0];
  let high = values[0];
  let range = values.length > 0 ? 0 : NaN;
  for (let i = 1; i < values.length; i++) {
    low = lower(low, values[i]);
    high = higher(high, values[i]);
    // Kept up to date in the loop, so that nothing but the return follows it.
    range = high - low;
  }
  return range;
}
