import { describe, expect, it } from 'vitest';
import { uniformSource } from '../../testing/seededRandom';
import { slidingMaximum, slidingMinimum } from './slidingExtreme';

describe('slidingMaximum and slidingMinimum', () => {
  const random = uniformSource(3);
  const values = Float64Array.from({ length: 400 }, () => Math.floor(random() * 20));

  it.each([
    ['largest', slidingMaximum, Math.max],
    ['smallest', slidingMinimum, Math.min],
  ] as const)('report the %s value of every window as both ends move forward', (_, make, pick) => {
    const extreme = make(values);
    let from = 0;
    for (let to = 0; to < values.length; to += 1 + Math.floor(random() * 3)) {
      from = Math.min(to, from + Math.floor(random() * 4));
      const index = extreme.indexOver(from, to);
      expect(index).toBeGreaterThanOrEqual(from);
      expect(index).toBeLessThanOrEqual(to);
      expect(values[index]).toBe(pick(...values.subarray(from, to + 1)));
    }
  });

  it('reports −1 for an empty window', () => {
    expect(slidingMaximum(values).indexOver(5, 4)).toBe(-1);
  });
});
