// What a log without a flight is summed up by: how long it ran, how many rows it
// holds, and each series' range and mean. Values that are not finite numbers
// (a field that did not parse) are left out.
import type { LogSeries, ValueSeries } from '../logSeries';
import { blockEnd, blockRows } from './blocks';

export const valueSeries: readonly ValueSeries[] = ['altitude', 'accelX', 'accelY', 'accelZ', 'gyroX', 'gyroY', 'gyroZ', 'pressure', 'magnitude', 'voltage'];

export interface SeriesOverview {
  /** NaN when the series holds no finite value. */
  min: number;
  max: number;
  mean: number;
}

export interface LogOverview {
  /** Last time less first time, s; NaN without rows. */
  duration: number;
  rowCount: number;
  series: Record<ValueSeries, SeriesOverview>;
}

/** Adds a block's values to [n, Σ, min, max] (see blocks.ts). */
function addToOverview(values: Float64Array, from: number, to: number, sums: Float64Array): void {
  let n = sums[0];
  let sum = sums[1];
  let min = sums[2];
  let max = sums[3];
  for (let i = from; i < to; i++) {
    const v = values[i];
    if (!Number.isFinite(v)) continue;
    if (v < min) min = v;
    if (v > max) max = v;
    sum += v;
    n++;
  }
  sums[0] = n;
  sums[1] = sum;
  sums[2] = min;
  sums[3] = max;
}

function overview(values: Float64Array): SeriesOverview {
  const sums = Float64Array.of(0, 0, Infinity, -Infinity);
  for (let from = 0; from < values.length; from += blockRows) addToOverview(values, from, blockEnd(from, values.length), sums);
  const [n, sum, min, max] = sums;
  return n === 0 ? { min: NaN, max: NaN, mean: NaN } : { min, max, mean: sum / n };
}

export function logOverview(series: LogSeries): LogOverview {
  const time = overview(series.time);
  return {
    duration: time.max - time.min,
    rowCount: series.time.length,
    series: Object.fromEntries(valueSeries.map((name) => [name, overview(series[name])])) as Record<ValueSeries, SeriesOverview>,
  };
}
