// What a log without a flight is summed up by: how long it ran, how many rows it
// holds, and each series' range and mean. Values that are not finite numbers
// (a field that did not parse) are left out.
import type { LogSeries, ValueSeries } from '../logSeries';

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

function overview(values: Float64Array): SeriesOverview {
  let min = Infinity;
  let max = -Infinity;
  let sum = 0;
  let n = 0;
  for (let i = 0; i < values.length; i++) {
    const v = values[i];
    if (!Number.isFinite(v)) continue;
    if (v < min) min = v;
    if (v > max) max = v;
    sum += v;
    n++;
  }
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
