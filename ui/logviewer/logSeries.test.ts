import { describe, expect, it } from 'vitest';
import { KalmanFilter } from './kalman';
import { decodeLog } from './logRecord';
import { buildLogSeries, smoothLogSeries, type LogSeries } from './logSeries';

const valueSeries = ['pressure', 'accelX', 'accelY', 'accelZ', 'gyroX', 'gyroY', 'gyroZ', 'voltage', 'magnitude', 'altitude'] as const;

function same(actual: ArrayLike<number>, expected: readonly number[]): boolean {
  return actual.length === expected.length && expected.every((v, i) => Object.is(actual[i], v));
}

describe('buildLogSeries', () => {
  it('converts and smooths a one-row log to the last bit', () => {
    const s = buildLogSeries(decodeLog('1000,101325,0,0,981,0,0,0,3700,981,1200\n'));
    const expected: Partial<Record<keyof LogSeries, number[]>> = {
      time: [0.1],
      domain: [0.1, 0.1],
      pressure: [1013.2489867520266],
      accelX: [0],
      accelZ: [9.80999019001962],
      voltage: [3.7],
      magnitude: [9.80999019001962],
      altitude: [11.999988000024],
    };
    for (const [name, values] of Object.entries(expected)) {
      expect(same(s[name as keyof LogSeries], values), name).toBe(true);
    }
  });

  const text = ['5000,101300,10,-20,981,100,-100,250,3712,990,1500', '4000,101290,12,-18,979,110,-90,240,3711,985,1400', 'junk', '3000,101280,14,-16,983,90,-80,260,3709,988,1300\r'].join('\n');

  it('runs the filter over each smoothed column as a whole and leaves voltage as it is', () => {
    const log = decodeLog(text);
    const s = buildLogSeries(log);
    const filter = new KalmanFilter();
    valueSeries.forEach((name, i) => {
      const converted = [...log.numbers[i + 1]].map((v) => v / (name === 'voltage' ? 1000 : 100));
      const expected = name === 'voltage' ? converted : filter.filterAll(converted).map((r) => r[0]);
      expect(same(s[name], expected), name).toBe(true);
    });
    expect(same(s.voltage, [3.712, 3.711, 3.709])).toBe(true);
  });

  it('gives the converted values without the filter when not smoothed', () => {
    const s = buildLogSeries(decodeLog(text), { smoothed: false });
    expect(same(s.pressure, [1013, 1012.9, 1012.8])).toBe(true);
    expect(same(s.accelY, [-0.2, -0.18, -0.16])).toBe(true);
    expect(same(s.gyroZ, [2.5, 2.4, 2.6])).toBe(true);
    expect(same(s.altitude, [15, 14, 13])).toBe(true);
  });

  it('takes the domain from the first and last rows, not the smallest and largest time', () => {
    const s = buildLogSeries(decodeLog(text));
    expect(same(s.time, [0.5, 0.4, 0.3])).toBe(true);
    expect(s.domain).toEqual([0.5, 0.3]);
  });

  it('gives empty series and a NaN domain without rows', () => {
    const s = buildLogSeries(decodeLog('no rows here\n'));
    expect(s.domain).toEqual([NaN, NaN]);
    for (const name of ['time', ...valueSeries] as const) expect(s[name].length, name).toBe(0);
  });

  it.each([1, 2, 7, 9, 10])('raises the filter error for NaN in smoothed column %i', (column) => {
    const fields = '1000,101325,0,0,981,0,0,0,3700,981,1200'.split(',');
    fields[column] = ' ';
    expect(() => buildLogSeries(decodeLog(fields.join(',')))).toThrow(new Error('Mean is NaN after correction'));
    expect(() => buildLogSeries(decodeLog(fields.join(',')), { smoothed: false })).not.toThrow();
  });

  it('carries NaN in time and voltage as it is', () => {
    const s = buildLogSeries(decodeLog('x,101325,0,0,981,0,0,0,-,981,1200'));
    expect(same(s.time, [NaN])).toBe(true);
    expect(s.domain).toEqual([NaN, NaN]);
    expect(same(s.voltage, [NaN])).toBe(true);
  });

  it('gives the same values with one filter used twice as with fresh filters, and leaves the decoded numbers alone', () => {
    const log = decodeLog(text);
    const before = log.numbers.map((a) => [...a]);
    const filter = new KalmanFilter();
    const first = buildLogSeries(log, { filter });
    const second = buildLogSeries(log, { filter });
    const fresh = buildLogSeries(log);
    for (const name of valueSeries) {
      expect(same(second[name], [...first[name]]), name).toBe(true);
      expect(same(fresh[name], [...first[name]]), name).toBe(true);
    }
    expect(log.numbers.map((a) => [...a])).toEqual(before);
  });
});

describe('smoothLogSeries', () => {
  it('gives the smoothed series to the last bit from the converted ones, leaving them as they were', () => {
    const log = decodeLog(['5000,101300,10,-20,981,100,-100,250,3712,990,1500', '6000,101290,12,-18,979,110,-90,240,3711,985,1400', '7000,101280,14,-16,983,90,-80,260,3709,988,1300'].join('\n'));
    const raw = buildLogSeries(log, { smoothed: false });
    const rawAltitude = Array.from(raw.altitude);
    const smoothed = smoothLogSeries(raw, new KalmanFilter());
    const built = buildLogSeries(log, { smoothed: true, filter: new KalmanFilter() });
    for (const name of [...valueSeries, 'time', 'domain'] as const) expect(same(smoothed[name], Array.from(built[name])), name).toBe(true);
    expect(same(raw.altitude, rawAltitude)).toBe(true);
  });
});
