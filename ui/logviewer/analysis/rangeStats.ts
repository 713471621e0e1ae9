// Statistics of each series over a time range: exactly the rows whose time lies
// in [T1, T2] (see rowRange.ts), in double precision.
//
// A value that is not a finite number (a field that did not parse) is skipped:
// n counts the values used. Mean, SD and slope are taken about the means (two
// passes, with the rounding of the first pass's mean corrected), so that values
// and times far from zero (a time of 10⁵ s, a pressure of 1013 hPa varying in
// its last digits) lose nothing to cancellation. The integral joins consecutive
// values used by straight lines, across any skipped ones.
// With no values every statistic is NaN; with one, SD and slope are NaN and the
// peak to peak and integral are 0.
import type { ValueSeries } from '../logSeries';
import { rowsInRange } from './rowRange';

export interface SeriesStats {
  series: ValueSeries;
  /** Values used: finite values among the rows in the range. */
  n: number;
  min: number;
  /** Time of the first row holding the minimum. */
  minTime: number;
  max: number;
  maxTime: number;
  mean: number;
  /** Sample standard deviation (n − 1). */
  sd: number;
  peakToPeak: number;
  rms: number;
  /** Least-squares slope, unit per s. */
  slope: number;
  /** Trapezoidal area, unit × s. */
  integral: number;
}

export interface RangeStats {
  from: number;
  to: number;
  /** Rows whose time lies in the range. */
  rowCount: number;
  series: SeriesStats[];
}

export interface NamedSeries {
  name: ValueSeries;
  values: Float64Array;
}

function seriesStats(name: ValueSeries, time: Float64Array, values: Float64Array): SeriesStats {
  let n = 0;
  let sumT = 0;
  let sumY = 0;
  let sumSquares = 0;
  let min = Infinity;
  let max = -Infinity;
  let minTime = NaN;
  let maxTime = NaN;
  let integral = 0;
  let lastT = NaN;
  let lastY = NaN;
  for (let i = 0; i < values.length; i++) {
    const y = values[i];
    if (!Number.isFinite(y)) continue;
    const t = time[i];
    n++;
    sumT += t;
    sumY += y;
    sumSquares += y * y;
    if (y < min) {
      min = y;
      minTime = t;
    }
    if (y > max) {
      max = y;
      maxTime = t;
    }
    if (n > 1) integral += ((t - lastT) * (y + lastY)) / 2;
    lastT = t;
    lastY = y;
  }
  if (n === 0) {
    return { series: name, n, min: NaN, minTime: NaN, max: NaN, maxTime: NaN, mean: NaN, sd: NaN, peakToPeak: NaN, rms: NaN, slope: NaN, integral: NaN };
  }
  const meanT = sumT / n;
  const meanY = sumY / n;
  let dy = 0;
  let dyy = 0;
  let dt = 0;
  let dtt = 0;
  let dty = 0;
  for (let i = 0; i < values.length; i++) {
    const y = values[i];
    if (!Number.isFinite(y)) continue;
    const u = time[i] - meanT;
    const v = y - meanY;
    dy += v;
    dyy += v * v;
    dt += u;
    dtt += u * u;
    dty += u * v;
  }
  // The corrections remove what the rounding of the means left in the deviations' sums.
  const squares = dyy - (dy * dy) / n;
  const timeSquares = dtt - (dt * dt) / n;
  const products = dty - (dt * dy) / n;
  return {
    series: name,
    n,
    min,
    minTime,
    max,
    maxTime,
    mean: meanY + dy / n,
    sd: n > 1 ? Math.sqrt(Math.max(0, squares) / (n - 1)) : NaN,
    peakToPeak: max - min,
    rms: Math.sqrt(sumSquares / n),
    slope: n > 1 && timeSquares > 0 ? products / timeSquares : NaN,
    integral,
  };
}

/** The statistics of each series over the rows whose time lies in [t1, t2]. */
export function rangeStats(time: Float64Array, series: readonly NamedSeries[], t1: number, t2: number): RangeStats {
  const rows = rowsInRange(time, t1, t2);
  return {
    from: rows.from,
    to: rows.to,
    rowCount: rows.time.length,
    series: series.map(({ name, values }) => seriesStats(name, rows.time, rows.values(values))),
  };
}
