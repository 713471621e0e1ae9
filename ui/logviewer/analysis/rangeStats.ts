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
import type { AnalysedSeries } from './seriesInfo';
import { blockEnd, blockRows } from './blocks';
import { rowsInRange } from './rowRange';

export interface SeriesStats {
  series: AnalysedSeries;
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
  name: AnalysedSeries;
  values: Float64Array;
}

// Every loop over the rows runs in blocks (see blocks.ts), carrying its sums
// from block to block in a small array.

/** Adds a block's finite values to [Σt, Σy, Σy², min, max, trapezoid area, n, last t, last y]. */
function addPlainSums(time: Float64Array, values: Float64Array, from: number, to: number, sums: Float64Array): void {
  let sumT = sums[0];
  let sumY = sums[1];
  let sumSquares = sums[2];
  let min = sums[3];
  let max = sums[4];
  let area = sums[5];
  let n = sums[6];
  let lastT = sums[7];
  let lastY = sums[8];
  for (let i = from; i < to; i++) {
    const y = values[i];
    if (!Number.isFinite(y)) continue;
    const t = time[i];
    sumT += t;
    sumY += y;
    sumSquares += y * y;
    if (y < min) min = y;
    if (y > max) max = y;
    if (n > 0) area += ((t - lastT) * (y + lastY)) / 2;
    n++;
    lastT = t;
    lastY = y;
  }
  sums[0] = sumT;
  sums[1] = sumY;
  sums[2] = sumSquares;
  sums[3] = min;
  sums[4] = max;
  sums[5] = area;
  sums[6] = n;
  sums[7] = lastT;
  sums[8] = lastY;
}

/** Adds a block's finite values to [Σv, Σv², Σu, Σu², Σu·v] with u = t − meanT, v = y − meanY. */
function addCentredSums(time: Float64Array, values: Float64Array, from: number, to: number, meanT: number, meanY: number, sums: Float64Array): void {
  let dy = sums[0];
  let dyy = sums[1];
  let dt = sums[2];
  let dtt = sums[3];
  let dty = sums[4];
  for (let i = from; i < to; i++) {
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
  sums[0] = dy;
  sums[1] = dyy;
  sums[2] = dt;
  sums[3] = dtt;
  sums[4] = dty;
}

const nothing = { min: NaN, minTime: NaN, max: NaN, maxTime: NaN, mean: NaN, sd: NaN, peakToPeak: NaN, rms: NaN, slope: NaN, integral: NaN };

function seriesStats(name: AnalysedSeries, time: Float64Array, values: Float64Array): SeriesStats {
  const rows = values.length;
  const plain = Float64Array.of(0, 0, 0, Infinity, -Infinity, 0, 0, NaN, NaN);
  for (let from = 0; from < rows; from += blockRows) addPlainSums(time, values, from, blockEnd(from, rows), plain);
  const [sumT, sumY, sumSquares, min, max, integral, n] = plain;
  if (n === 0) return { series: name, n, ...nothing };
  const meanT = sumT / n;
  const meanY = sumY / n;
  const centred = new Float64Array(5);
  for (let from = 0; from < rows; from += blockRows) addCentredSums(time, values, from, blockEnd(from, rows), meanT, meanY, centred);
  const [dy, dyy, dt, dtt, dty] = centred;
  // The corrections remove what the rounding of the means left in the deviations' sums.
  const squares = dyy - (dy * dy) / n;
  const timeSquares = dtt - (dt * dt) / n;
  const products = dty - (dt * dy) / n;
  return {
    series: name,
    n,
    min,
    minTime: time[values.indexOf(min)],
    max,
    maxTime: time[values.indexOf(max)],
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
