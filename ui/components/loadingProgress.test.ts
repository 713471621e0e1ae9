import { describe, expect, it } from 'vitest';
import { progressAt, progressDuration, progressKeyframes } from './loadingProgress';

describe('loading prompt progress', () => {
  it.each([
    [0, 0],
    [7_500, 25],
    [15_000, 50],
    [17_500, 72.5],
    [20_000, 95],
    [60_000, 95],
    [-5, 0],
  ])('at %i ms the bar is %f%% full', (elapsed, percent) => {
    expect(progressAt(elapsed)).toBeCloseTo(percent, 6);
  });

  it('animates the same schedule: 50% at three quarters of 20 s, 95% at the end', () => {
    expect(progressDuration).toBe(20_000);
    expect(progressKeyframes()).toEqual([
      { width: '0%', offset: 0 },
      { width: '50%', offset: 0.75 },
      { width: '95%', offset: 1 },
    ]);
  });
});
