// The largest (or smallest) level a series holds for three samples in a row:
// one or two wild samples in a row cannot set it, a real peak three samples
// wide keeps its value.

// A copy of branchless.ts's two, kept here for the loop below (see there).
const lower = (a: number, b: number) => (a + b - Math.abs(a - b)) * 0.5;
const higher = (a: number, b: number) => (a + b + Math.abs(a - b)) * 0.5;

/**
 * The largest value that three consecutive samples among `from`..`to` all
 * reach (with fewer samples, that all of them reach), or with `side` −1 the
 * smallest value they all stay at or below; null for an empty range.
 */
function heldExtreme(values: Float64Array, from: number, to: number, side: 1 | -1): number | null {
  if (to < from) return null;
  if (to - from < 2) return side * Math.min(side * values[from], side * values[to]);
  return side * largestOfThreeRun(values, from, to, side);
}

/** The largest level three consecutive samples of side × value all reach (the loop alone: see blocks.ts). */
function largestOfThreeRun(values: Float64Array, from: number, to: number, side: 1 | -1): number {
  let a = side * values[from];
  let b = side * values[from + 1];
  // The first level, not −∞, to start from: ∞ − ∞ is NaN (see branchless.ts).
  let best = lower(lower(a, b), side * values[from + 2]);
  for (let i = from + 2; i <= to; i++) {
    const c = side * values[i];
    best = higher(best, lower(lower(a, b), c));
    a = b;
    b = c;
  }
  return best;
}

export const largestHeld = (values: Float64Array, from: number, to: number) => heldExtreme(values, from, to, 1);
export const lowestHeld = (values: Float64Array, from: number, to: number) => heldExtreme(values, from, to, -1);
