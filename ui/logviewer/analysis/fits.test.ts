import { describe, expect, it } from 'vitest';
import { fitSelection, fittedCurve, type Fit, type FitModel } from './fits';
import { gaussianSource } from '../../testing/seededRandom';
import { syntheticFlight } from '../../testing/syntheticFlight';

function fit(result: ReturnType<typeof fitSelection>): Fit {
  if (result.kind !== 'fit') throw new Error(result.message);
  return result;
}

/** Rows at 100 Hz from `start` for `seconds`, values from `f` plus noise of `sigma`. */
function sampled(start: number, seconds: number, f: (t: number) => number, sigma = 0, seed = 1) {
  const gauss = gaussianSource(seed);
  const time = Float64Array.from({ length: Math.round(seconds * 100) + 1 }, (_, i) => start + i / 100);
  return { time, values: Float64Array.from(time, (t) => f(t) + sigma * gauss()) };
}

const polynomials: [string, FitModel, number[], number][] = [
  // name, model, coefficients (highest power first), start time
  ['a line near t = 0', 'Linear', [2.5, -7], 0.3],
  ['a line a second long at t ≈ 1000 s', 'Linear', [2.5, -7], 1000],
  ['a line at t ≈ 10⁵ s on values near 10⁵', 'Linear', [-0.02, 1e5 + 2000], 1e5],
  ['a parabola near t = 0', 'Quadratic', [-4.905, 50, 3], 0.2],
  ['a parabola a second long at t ≈ 1000 s', 'Quadratic', [-4.905, 9850, -4.9e6], 1000],
];

const evaluate = (coefficients: number[], t: number) => coefficients.reduce((sum, c) => sum * t + c, 0);

describe('fitSelection on exact polynomials', () => {
  it.each(polynomials)('recovers %s', (_, model, coefficients, start) => {
    const { time, values } = sampled(start, 1, (t) => evaluate(coefficients, t));
    const result = fit(fitSelection(time, values, start, start + 1, model));
    expect(result.n).toBe(101);
    result.coefficients.forEach(({ value }, i) => {
      // The constant term of a curve far from t = 0 is the sum of terms far larger than itself.
      const scale = Math.abs(coefficients[i]) + (i === coefficients.length - 1 ? Math.abs(values[0]) : 0);
      expect(Math.abs(value - coefficients[i])).toBeLessThan(1e-8 * scale);
    });
    expect(result.rmse).toBeLessThan(1e-9 * Math.abs(values[0]));
    expect(result.rSquared).toBeCloseTo(1, 9);
    // The curve to draw follows the polynomial from the first row used to the last.
    const curve = fittedCurve(result, 5);
    expect(Array.from(curve.time)).toEqual([0, 0.25, 0.5, 0.75, 1].map((d) => start + d));
    curve.time.forEach((t, i) => expect(curve.values[i]).toBeCloseTo(evaluate(coefficients, t), 6));
  });
});

describe('fitSelection on noisy data', () => {
  it.each(polynomials)('states uncertainties that hold for %s: about 68 % of fits within one of the truth', (_, model, coefficients, start) => {
    let within = 0;
    let count = 0;
    for (let seed = 1; seed <= 200; seed++) {
      const { time, values } = sampled(start, 0.5, (t) => evaluate(coefficients, t), 0.3, seed);
      const result = fit(fitSelection(time, values, start, start + 0.5, model));
      result.coefficients.forEach(({ value, uncertainty }, i) => {
        within += Math.abs(value - coefficients[i]) <= uncertainty ? 1 : 0;
        count++;
      });
    }
    expect(within / count).toBeGreaterThan(0.6);
    expect(within / count).toBeLessThan(0.76);
  });

  it('gives the RMSE of the noise and an r² below 1', () => {
    const { time, values } = sampled(20, 10, (t) => 3 * t - 1, 0.3, 9);
    const result = fit(fitSelection(time, values, 20, 30, 'Linear'));
    expect(result.rmse).toBeGreaterThan(0.27);
    expect(result.rmse).toBeLessThan(0.33);
    expect(result.rSquared).toBeGreaterThan(0.99);
    expect(result.rSquared).toBeLessThan(1);
  });

  it("reads gravity from a quadratic fit of a coasting rocket's altitude: the deceleration is 2a", () => {
    const { series, truth } = syntheticFlight({ noise: { altitude: 0.5, acceleration: 0.3, voltage: 0.003, seed: 2 } });
    const result = fit(fitSelection(series.time, series.altitude, truth.burnoutTime + 0.5, truth.apogeeTime - 0.5, 'Quadratic'));
    const [a] = result.coefficients;
    expect(Math.abs(2 * a.value + 9.81)).toBeLessThan(6 * a.uncertainty);
    expect(2 * a.uncertainty).toBeLessThan(0.1);
  });
});

describe('fitSelection on too few rows', () => {
  const time = Float64Array.from([1, 2, 2, 3]);
  const values = Float64Array.from([5, 6, 7, NaN]);

  it.each([
    ['no rows', 'Linear', 10, 20, 0],
    ['one row', 'Linear', 0, 1.5, 1],
    ['two rows at one time', 'Linear', 1.5, 2.5, 2],
    ['values at only two times', 'Quadratic', 0, 3, 3],
  ] as const)('has no fit with %s', (_, model, t1, t2, n) => {
    const result = fitSelection(time, values, t1, t2, model);
    expect(result).toMatchObject({ kind: 'not enough rows', model, n });
    if (result.kind === 'not enough rows') expect(result.message).toMatch(/^Not enough rows for a (linear|quadratic) fit/);
  });

  it('fits exactly as many rows as coefficients, with no uncertainty to state', () => {
    const pair = fit(fitSelection(Float64Array.from([1, 2]), Float64Array.from([5, 6]), 0, 3, 'Linear'));
    expect(pair.coefficients[0].value).toBeCloseTo(1, 12);
    expect(pair.coefficients[1].value).toBeCloseTo(4, 12);
    expect(pair.coefficients.map((c) => c.uncertainty)).toEqual([NaN, NaN]);
    expect(pair.rmse).toBeLessThan(1e-12);
    expect(pair.rSquared).toBeCloseTo(1, 12);
  });
});
