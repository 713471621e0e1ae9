import { describe, expect, it } from 'vitest';
import { invert, multiply } from './matrix';

describe('invert', () => {
  it.each([
    { name: '1×1', m: [[4]], inverse: [[0.25]] },
    { name: 'diagonal', m: [[2, 0], [0, 4]], inverse: [[0.5, 0], [0, 0.25]] },
    // A zero pivot borrows the next row below with a non-zero element in its column.
    { name: 'a zero pivot', m: [[0, 1], [1, 0]], inverse: null },
    { name: 'a full 3×3', m: [[2, 1, 0], [1, 3, 1], [0, 1, 4]], inverse: null },
  ])('inverts $name', ({ m, inverse }) => {
    const result = invert(m);
    if (inverse) expect(result).toEqual(inverse);
    const product = multiply(m, result);
    product.forEach((row, i) => row.forEach((v, j) => expect(v).toBeCloseTo(i === j ? 1 : 0, 12)));
  });

  it.each([
    { name: '1×1 zero', m: [[0]] },
    { name: 'singular 2×2', m: [[1, 2], [2, 4]] },
    { name: 'a zero column', m: [[0, 1], [0, 2]] },
  ])('refuses $name: its determinant is zero', ({ m }) => {
    expect(() => invert(m)).toThrow('determinant is zero');
  });
});
