import { describe, expect, it } from 'vitest';
import { quadraticAt } from './localFit';

describe('quadraticAt', () => {
  // y = 3 − 2·(t − t0) + 0.5·(t − t0)²·(−9.81): value 3, slope −2, curvature −9.81 at t0.
  const parabola = (t0: number, times: number[]) => ({
    time: Float64Array.from(times),
    value: Float64Array.from(times, (t) => 3 - 2 * (t - t0) - 4.905 * (t - t0) ** 2),
  });

  it.each([
    ['centred near zero', 0, [-0.5, -0.25, 0, 0.1, 0.3, 0.5]],
    ['one-sided', 2, [2, 2.01, 2.02, 2.5, 3]],
    ['far along the time axis', 86400.37, [86399.87, 86400.12, 86400.37, 86400.62, 86400.87]],
  ])('reads a parabola exactly, %s', (_, t0, times) => {
    const { time, value } = parabola(t0, times);
    const shape = quadraticAt(time, value, 0, times.length - 1, t0);
    expect(shape?.value).toBeCloseTo(3, 6);
    expect(shape?.slope).toBeCloseTo(-2, 6);
    expect(shape?.curvature).toBeCloseTo(-9.81, 5);
  });

  it.each([
    ['two samples', [0, 1]],
    ['three samples at two times', [0, 1, 1]],
    ['all at one time', [4, 4, 4, 4]],
  ])('has no parabola through %s', (_, times) => {
    const { time, value } = parabola(0, times);
    expect(quadraticAt(time, value, 0, times.length - 1, times[0])).toBeNull();
  });
});
