import { describe, expect, it } from 'vitest';
import { timeRange, valueRange } from './chartScales';

describe('time axis range', () => {
  it.each([
    ['the first and last time', 0.1, 5, [], [0.1, 5]],
    ['a decreasing record, turned to run left to right', 5, 0.1, [], [0.1, 5]],
    ['one instant, widened around it', 2, 2, [], [1.98, 2.02]],
    ['the times that are numbers when an end is NaN', NaN, 3, [NaN, 1, 4, NaN], [1, 4]],
    ['a unit range when no time is a number', null, null, [NaN], [0, 1]],
  ])('uses %s', (_case, min, max, times, expected) => {
    expect(timeRange(min, max, times)).toEqual(expected);
  });
});

describe('value axis range', () => {
  it.each([
    ['fits the values without reaching for zero', 1000, 1010, [999.5, 1010.5]],
    ['centres a flat line', 3.7, 3.7, [3.663, 3.737]],
    ['centres a flat zero line', 0, 0, [-1, 1]],
    ['falls back when nothing can be drawn', null, null, [0, 1]],
  ])('%s', (_case, min, max, expected) => {
    const [low, high] = valueRange(min, max);
    expect(low).toBeCloseTo(expected[0], 9);
    expect(high).toBeCloseTo(expected[1], 9);
  });
});
