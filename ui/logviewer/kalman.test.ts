import { describe, expect, it } from 'vitest';
import { KalmanFilter, type State } from './kalman';

// Bit-exact: every double is compared with Object.is.
function expectSame(actual: ArrayLike<number>, expected: readonly number[]): void {
  expect(actual.length).toBe(expected.length);
  for (let i = 0; i < expected.length; i++) {
    if (!Object.is(actual[i], expected[i])) {
      throw new Error(`value ${i}: expected ${expected[i]}, got ${actual[i]}`);
    }
  }
}

// Step by step through predict and correct, as the matrix form defines it.
function stepByStep(filter: KalmanFilter, observations: readonly number[]): { states: State[]; gains: number[] } {
  const states: State[] = [];
  const gains: number[] = [];
  let previousCorrected = filter.getInitState();
  for (const observation of observations) {
    const predicted = filter.predict({ previousCorrected });
    gains.push(filter.getGain({ predicted })[0][0]);
    previousCorrected = filter.correct({ predicted, observation });
    states.push(previousCorrected);
  }
  return { states, gains };
}

const cases: { name: string; observations: number[]; estimates: number[] }[] = [
  { name: 'an empty list', observations: [], estimates: [] },
  { name: 'a single observation', observations: [10], estimates: [9.99999000002] },
  { name: 'a constant series', observations: [10, 10, 10], estimates: [9.99999000002, 9.999996666672223, 9.999998750002032] },
  { name: 'the worked example', observations: [0, 10, 10], estimates: [0, 6.666665555510715, 8.749999531231063] },
  {
    name: 'a ramp',
    observations: [1, 2, 3, 4, 5],
    estimates: [0.999999000002, 1.6666662222182937, 2.4999998124976783, 3.428571353740474, 4.39999997090868],
  },
  {
    name: 'pressure of a one-row log',
    observations: [1013.25],
    estimates: [1013.2489867520266],
  },
  { name: 'acceleration of a one-row log', observations: [9.81], estimates: [9.80999019001962] },
  { name: 'altitude of a one-row log', observations: [12], estimates: [11.999988000024] },
];

describe('KalmanFilter.filterAll', () => {
  const filter = new KalmanFilter();

  it.each(cases)('gives the recurrence values to the last bit for $name', ({ observations, estimates }) => {
    const results = filter.filterAll(observations);
    expect(results.every((r) => r.length === 1)).toBe(true);
    expectSame(
      results.map((r) => r[0]),
      estimates,
    );
    expectSame(filter.filterSeries(Float64Array.from(observations)), estimates);
  });

  it('follows the worked example step by step through predict and correct', () => {
    const { states, gains } = stepByStep(filter, [0, 10, 10]);
    expectSame(gains, [0.999999000002, 0.6666665555510715, 0.6249999843743689]);
    expectSame(
      states.map((s) => s.mean[0][0]),
      [0, 6.666665555510715, 8.749999531231063],
    );
    expectSame(
      states.map((s) => s.covariance[0][0]),
      [0.9999989999599768, 0.6666665555510716, 0.6249999843743687],
    );
    expect(states.map((s) => s.index)).toEqual([0, 1, 2]);
  });

  it('gives the same values as the matrix form on a long, varied series', () => {
    const observations = Array.from({ length: 500 }, (_, i) => Math.sin(i / 7) * 1000 + (i % 13) * 0.37 - 1e-9 * i * i);
    observations.push(1e300, -1e300, 0, -0, 5e-324);
    const { states } = stepByStep(filter, observations);
    expectSame(
      filter.filterAll(observations).map((r) => r[0]),
      states.map((s) => s.mean[0][0]),
    );
  });

  it.each([
    { name: 'first', observations: [NaN, 1, 2] },
    { name: 'middle', observations: [1, NaN, 2] },
    { name: 'last', observations: [1, 2, NaN] },
    { name: 'after an infinity', observations: [1, Infinity, 2] },
  ])('raises "Mean is NaN after correction" for NaN at the $name position', ({ observations }) => {
    expect(() => filter.filterAll(observations)).toThrow(new Error('Mean is NaN after correction'));
    expect(() => filter.filterSeries(Float64Array.from(observations))).toThrow('Mean is NaN after correction');
  });

  it('keeps nothing between calls: one object gives what fresh objects give', () => {
    const series = [1, 2, 3, 4, 5];
    const first = filter.filterAll(series);
    filter.filterAll([1e9, -3, 7]);
    expect(() => filter.filterAll([NaN])).toThrow();
    const again = filter.filterAll(series);
    const fresh = new KalmanFilter().filterAll(series);
    expectSame(again.flat(), first.flat());
    expectSame(fresh.flat(), first.flat());
  });

  it('accepts observations as lists of one value or 1×1 columns and refuses other shapes', () => {
    expectSame(filter.filterAll([[0], [[10]], 10]).flat(), [0, 6.666665555510715, 8.749999531231063]);
    expect(() => filter.filterAll([[1, 2]])).toThrow('An observation must be a number or a list of 1 number');
    expect(() => filter.filterAll(['1' as unknown as number])).toThrow('An observation must be a number');
  });

  it('filters a typed array in place', () => {
    const values = Float64Array.from([0, 10, 10]);
    expect(filter.filterSeries(values, values)).toBe(values);
    expectSame(values, [0, 6.666665555510715, 8.749999531231063]);
  });
});

describe('KalmanFilter states', () => {
  const filter = new KalmanFilter();

  it('starts from mean 0, variance 10^6 and index −1, a new state each time', () => {
    const init = filter.getInitState();
    expect(init).toEqual({ mean: [[0]], covariance: [[1000000]], index: -1 });
    init.mean[0][0] = 5;
    expect(filter.getInitState().mean).toEqual([[0]]);
  });

  it('predicts from the initial state by default, with index previous + 1 unless given', () => {
    expect(filter.predict()).toEqual({ mean: [[0]], covariance: [[1000001]], index: 0 });
    const previousCorrected = { mean: [[3]], covariance: [[2]], index: 4 };
    expect(filter.predict({ previousCorrected })).toEqual({ mean: [[3]], covariance: [[3]], index: 5 });
    expect(filter.predict({ previousCorrected, index: 9 }).index).toBe(9);
  });

  it('keeps the predicted index after a correction', () => {
    const predicted = filter.predict({ previousCorrected: { mean: [[1]], covariance: [[1]], index: 6 } });
    expect(filter.correct({ predicted, observation: 4 }).index).toBe(7);
  });

  it.each([
    { name: 'a mean of the wrong shape', state: { mean: [[0], [0]], covariance: [[1]], index: 0 }, message: 'must be a 1×1 matrix' },
    { name: 'a NaN mean', state: { mean: [[NaN]], covariance: [[1]], index: 0 }, message: 'mean of the previous corrected state holds NaN' },
    { name: 'a NaN covariance', state: { mean: [[0]], covariance: [[NaN]], index: 0 }, message: 'covariance of the previous corrected state holds NaN' },
    { name: 'a negative variance', state: { mean: [[0]], covariance: [[-1]], index: 0 }, message: 'negative variance' },
    { name: 'a covariance of the wrong shape', state: { mean: [[0]], covariance: [[1, 0]], index: 0 }, message: 'must be a 1×1 matrix' },
  ])('refuses $name before predicting', ({ state, message }) => {
    expect(() => filter.predict({ previousCorrected: state })).toThrow(message);
  });

  it('refuses an invalid predicted state before correcting', () => {
    expect(() => filter.correct({ predicted: { mean: [[0]], covariance: [[-2]], index: 0 }, observation: 1 })).toThrow(
      'The covariance of the predicted state has a negative variance',
    );
  });
});
