import { describe, expect, it } from 'vitest';
import { rowWindow } from './rowWindow';

describe('row window', () => {
  it.each([
    ['list at the top of a 600 px viewport', 100, 600, 50, 1000, 2, { start: 0, end: 12 }],
    ['scrolled 10,000 px down', -10_000, 600, 50, 1000, 2, { start: 198, end: 214 }],
    ['scrolled to the end', -49_500, 600, 50, 1000, 2, { start: 988, end: 1000 }],
    ['list below the viewport', 900, 600, 50, 1000, 2, { start: 0, end: 0 }],
    ['list scrolled past', -60_000, 600, 50, 1000, 2, { start: 1000, end: 1000 }],
    ['fewer rows than fit', 0, 600, 50, 3, 2, { start: 0, end: 3 }],
    ['no rows', 0, 600, 50, 0, 2, { start: 0, end: 0 }],
  ])('%s', (_case, top, height, pitch, count, overscan, expected) => {
    expect(rowWindow(top, height, pitch, count, overscan)).toEqual(expected);
  });

  it('draws a bounded number of rows however long the list', () => {
    const { start, end } = rowWindow(-5_000_000, 1080, 56, 100_000);
    expect(end - start).toBeLessThan(40);
    expect(start).toBeGreaterThan(89_000);
  });
});
