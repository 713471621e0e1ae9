import { describe, expect, it } from 'vitest';
import { medianFilter } from './medianFilter';
import { gaussianSource, uniformSource } from '../../testing/seededRandom';

// The median of a window by sorting it: five samples around each one, three at the ends.
function reference(values: number[]): number[] {
  const n = values.length;
  if (n < 3) return values;
  return values.map((_, i) => {
    const from = i < 2 || i > n - 3 ? Math.min(Math.max(i - 1, 0), n - 3) : i - 2;
    const window = values.slice(from, from + (i < 2 || i > n - 3 ? 3 : 5)).sort((a, b) => a - b);
    return window[window.length >> 1];
  });
}

describe('medianFilter', () => {
  const random = uniformSource(11);
  const gauss = gaussianSource(12);
  // Sensor-like values (183.27 m has no exact binary form), and few distinct values so that ties of every kind turn up.
  const cases = [0, 1, 2, 3, 4, 5, 6, 7, 12, 1000].flatMap((n) => [
    { n, values: Array.from({ length: n }, () => Math.round(18300 + 500 * gauss()) / 100) },
    { n, values: Array.from({ length: n }, () => Math.floor(random() * 3)) },
  ]);

  it.each(cases)('gives the median of each window for $n samples, to a few ulps', ({ values }) => {
    const filtered = medianFilter(Float64Array.from(values));
    reference(values).forEach((median, i) => expect(Math.abs(filtered[i] - median), `sample ${i}`).toBeLessThanOrEqual(1e-15 * 250));
  });

  it('removes two wild samples in a row and keeps a step where it was', () => {
    const values = Float64Array.from([0, 0, 0, 0, 900, -900, 0, 0, 0, 5, 5, 5, 5, 5]);
    expect(Array.from(medianFilter(values))).toEqual([0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5]);
  });
});
