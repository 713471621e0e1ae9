import { describe, expect, it } from 'vitest';
import { timesAscend } from './timeSearch';

describe('times that ascend', () => {
  it.each([
    ['no rows', [], 0, true],
    ['equal neighbours', [1, 1, 2], 0, true],
    ['a step back', [1, 3, 2], 0, false],
    ['a step back before the rows looked at', [3, 1, 2, 4], 2, true],
    ['a step back at the first row looked at', [3, 1, 2, 4], 1, false],
    ['a time that is not a number', [1, NaN, 2], 0, false],
  ])('%s', (_case, time, from, expected) => {
    expect(timesAscend(Float64Array.from(time), from)).toBe(expected);
  });
});
