import { describe, expect, it } from 'vitest';
import type { ValueSeries } from '../logSeries';
import { rangeStats, type SeriesStats } from './rangeStats';
import { gaussianSource } from '../../testing/seededRandom';

const column = (values: number[]) => Float64Array.from(values);

/** The statistics the textbook way, over the rows picked by a plain filter. */
function reference(time: Float64Array, values: Float64Array, t1: number, t2: number) {
  const rows: [number, number][] = [];
  for (let i = 0; i < time.length; i++) if (time[i] >= t1 && time[i] <= t2 && Number.isFinite(values[i])) rows.push([time[i], values[i]]);
  rows.sort((a, b) => a[0] - b[0]);
  const n = rows.length;
  const ys = rows.map((r) => r[1]);
  const mean = ys.reduce((a, b) => a + b, 0) / n;
  const meanT = rows.reduce((a, r) => a + r[0], 0) / n;
  const variance = ys.reduce((a, y) => a + (y - mean) ** 2, 0) / (n - 1);
  const slope = rows.reduce((a, [t, y]) => a + (t - meanT) * (y - mean), 0) / rows.reduce((a, [t]) => a + (t - meanT) ** 2, 0);
  let integral = 0;
  for (let i = 1; i < n; i++) integral += ((rows[i][0] - rows[i - 1][0]) * (rows[i][1] + rows[i - 1][1])) / 2;
  const min = Math.min(...ys);
  const max = Math.max(...ys);
  return {
    n,
    min,
    minTime: rows[ys.indexOf(min)][0],
    max,
    maxTime: rows[ys.indexOf(max)][0],
    mean,
    sd: Math.sqrt(variance),
    peakToPeak: max - min,
    rms: Math.sqrt(ys.reduce((a, y) => a + y * y, 0) / n),
    slope,
    integral,
  };
}

function expectClose(actual: SeriesStats, expected: Record<string, number>, relative: number) {
  for (const [key, value] of Object.entries(expected)) {
    const got = actual[key as keyof SeriesStats] as number;
    expect(Math.abs(got - value), `${actual.series} ${key}: ${got} against ${value}`).toBeLessThanOrEqual(relative * Math.abs(value));
  }
}

describe('rangeStats against a straightforward computation', () => {
  // 20 000 rows at 100 Hz starting at 10⁵ s; series far from zero with small changes, and rows that did not parse.
  const gauss = gaussianSource(21);
  const rows = 20_000;
  const time = Float64Array.from({ length: rows }, (_, i) => 1e5 + i / 100);
  const series: { name: ValueSeries; values: Float64Array }[] = [
    { name: 'pressure', values: Float64Array.from(time, (t) => 1013.25 + 0.01 * Math.sin(t) + 0.002 * gauss()) },
    { name: 'altitude', values: Float64Array.from(time, (t, i) => (i % 97 === 5 ? NaN : 1e5 + 1e-3 * (t - 1e5) + 1e-4 * gauss())) },
    { name: 'accelZ', values: Float64Array.from(time, (t) => 9.81 + 3 * Math.cos(t / 7) + 0.3 * gauss()) },
  ];

  it.each([
    ['a stretch inside the log', 100_050.004, 100_150.5],
    ['the whole log', 0, Infinity],
    ['bounds given the other way round', 100_150.5, 100_050.004],
  ])('agrees to 1e-9 over %s', (_, t1, t2) => {
    const stats = rangeStats(time, series, t1, t2);
    stats.series.forEach((s, k) => expectClose(s, reference(time, series[k].values, Math.min(t1, t2), Math.max(t1, t2)), 1e-9));
  });

  it('takes the rows exactly at the bounds and none outside', () => {
    const stats = rangeStats(time, series, 100_010, 100_010.05);
    expect(stats).toMatchObject({ from: 100_010, to: 100_010.05, rowCount: 6 });
  });

  it('takes the rows of a log whose times are out of order by time', () => {
    const order = Array.from(time, (_, i) => i).sort((a, b) => ((a * 7919) % rows) - ((b * 7919) % rows));
    const shuffledTime = Float64Array.from(order, (i) => time[i]);
    const shuffled = series.map(({ name, values }) => ({ name, values: Float64Array.from(order, (i) => values[i]) }));
    const stats = rangeStats(shuffledTime, shuffled, 100_020, 100_030);
    stats.series.forEach((s, k) => expectClose(s, reference(time, series[k].values, 100_020, 100_030), 1e-9));
  });
});

describe('rangeStats on small selections', () => {
  const time = column([0, 1, 2, 3, 4]);

  it('is exact for values far from zero, where sums of squares would lose them', () => {
    const stats = rangeStats(column([1e5, 1e5 + 1, 1e5 + 2, 1e5 + 3]), [{ name: 'pressure', values: column([1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4]) }], -Infinity, Infinity);
    expect(stats.series[0]).toEqual({
      series: 'pressure',
      n: 4,
      min: 1e9 + 1,
      minTime: 1e5,
      max: 1e9 + 4,
      maxTime: 1e5 + 3,
      mean: 1e9 + 2.5,
      sd: Math.sqrt(5 / 3),
      peakToPeak: 3,
      rms: Math.sqrt(((1e9 + 1) ** 2 + (1e9 + 2) ** 2 + (1e9 + 3) ** 2 + (1e9 + 4) ** 2) / 4),
      slope: 1,
      integral: 3e9 + 7.5,
    });
  });

  it('skips values that are not numbers, counts only the others and bridges them in the integral', () => {
    const [s] = rangeStats(time, [{ name: 'altitude', values: column([1, NaN, 3, 5, NaN]) }], 0, 4).series;
    expect(s).toMatchObject({ n: 3, mean: 3, sd: 2, min: 1, minTime: 0, max: 5, maxTime: 3, integral: 8 });
    expect(s.slope).toBeCloseTo(9 / 7, 12);
  });

  it('reports the first time a repeated extreme is reached', () => {
    const [s] = rangeStats(time, [{ name: 'voltage', values: column([3.7, 3.6, 3.8, 3.6, 3.8]) }], 0, 4).series;
    expect(s).toMatchObject({ minTime: 1, maxTime: 2 });
  });

  it.each([
    ['one row', 2, 2, { n: 1, min: 7, max: 7, mean: 7, sd: NaN, peakToPeak: 0, rms: 7, slope: NaN, integral: 0 }, 1],
    ['no rows', 2.2, 2.8, { n: 0, min: NaN, max: NaN, mean: NaN, sd: NaN, peakToPeak: NaN, rms: NaN, slope: NaN, integral: NaN }, 0],
    ['only values that are not numbers', 0, 1, { n: 0, mean: NaN, sd: NaN, integral: NaN }, 2],
    ['bounds that are not numbers', NaN, 3, { n: 0, mean: NaN }, 0],
  ])('gives defined results for %s', (_, t1, t2, expected, rowCount) => {
    const stats = rangeStats(time, [{ name: 'accelX', values: column([NaN, NaN, 7, -7, 1]) }], t1, t2);
    expect(stats.rowCount).toBe(rowCount);
    expect(stats.series[0]).toMatchObject(expected);
  });

  it('has no slope over rows all at one time', () => {
    const [s] = rangeStats(column([5, 5, 5]), [{ name: 'gyroX', values: column([1, 2, 3]) }], 5, 5).series;
    expect(s).toMatchObject({ n: 3, mean: 2, sd: 1, slope: NaN, integral: 0 });
  });
});
