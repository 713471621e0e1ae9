// What one chart draws for a time window. A log of 250 000 rows has far more
// points than a chart has pixels, so a window that holds many points per pixel
// is drawn from a pyramid of per-bucket minima and maxima: the same envelope on
// screen, at a cost that follows the chart's width instead of the log's length.
// Each bucket keeps which of its extremes came first and draws them in that order,
// so a falling stretch is drawn falling and a step as one step, not as a zigzag.
// A window with few points per pixel is drawn from the rows themselves.
import type { ValueColumn } from './chartSpecs';
import { firstAtOrAfter, lastAtOrBefore } from './timeSearch';

export type Column = Float64Array | (number | null)[];
export type WindowData = [Float64Array, ...Column[]];

// Rows per bucket of the finest level, and how many points per pixel are still drawn as they are:
// beyond two a pixel column shows no more than its extremes, and every point costs paint time.
const firstBucket = 8;
const exactPointsPerPixel = 2;

interface Level {
  size: number;
  min: Float64Array[];
  max: Float64Array[];
  // 1 where the bucket's lowest value came before its highest (or at the same row), else 0.
  minFirst: Uint8Array[];
}

interface Extremes {
  min: Float64Array;
  max: Float64Array;
  minFirst: Uint8Array;
}

// The extremes of each bucket of `firstBucket` rows, over the values that can be drawn (NaN
// when a bucket holds none), each at the first row where it occurs.
// This runs over every value of every chart once per log, so it stays a plain loop over a typed array.
function bucketExtremes(column: ValueColumn, rows: number, count: number): Extremes {
  const values = column instanceof Float64Array ? column : Float64Array.from(column, (value) => value ?? NaN);
  const min = new Float64Array(count);
  const max = new Float64Array(count);
  const minFirst = new Uint8Array(count);
  for (let b = 0, i = 0; b < count; b++) {
    const end = Math.min(rows, i + firstBucket);
    let low = Infinity;
    let high = -Infinity;
    let lowAt = 0;
    let highAt = 0;
    for (; i < end; i++) {
      const value = values[i];
      if (value - value !== 0) continue; // NaN or infinite
      if (value < low) {
        low = value;
        lowAt = i;
      }
      if (value > high) {
        high = value;
        highAt = i;
      }
    }
    min[b] = low <= high ? low : NaN;
    max[b] = low <= high ? high : NaN;
    minFirst[b] = lowAt <= highAt ? 1 : 0;
  }
  return { min, max, minFirst };
}

function levelOf(size: number, extremes: Extremes[]): Level {
  return { size, min: extremes.map((one) => one.min), max: extremes.map((one) => one.max), minFirst: extremes.map((one) => one.minFirst) };
}

function firstLevel(columns: readonly ValueColumn[], rows: number): Level {
  const count = Math.ceil(rows / firstBucket);
  return levelOf(
    firstBucket,
    columns.map((column) => bucketExtremes(column, rows, count)),
  );
}

// Half as many buckets, each over two of the finer ones: an extreme comes from the later half
// only where that half's is beyond the earlier's (or the earlier holds nothing to draw), so a
// tie keeps the first occurrence, and the order follows from the halves the extremes came from.
// Plain loops: a shared helper taking the comparison as a function costs several times as much here.
function coarserExtremes(fineMin: Float64Array, fineMax: Float64Array, fineMinFirst: Uint8Array): Extremes {
  const fineCount = fineMin.length;
  const count = Math.ceil(fineCount / 2);
  const min = new Float64Array(count);
  const max = new Float64Array(count);
  const minFirst = new Uint8Array(count);
  for (let b = 0; b < count; b++) {
    const early = 2 * b;
    const late = early + 1;
    if (late >= fineCount) {
      min[b] = fineMin[early];
      max[b] = fineMax[early];
      minFirst[b] = fineMinFirst[early];
      continue;
    }
    const earlyMin = fineMin[early];
    const earlyMax = fineMax[early];
    const lateMin = fineMin[late];
    const lateMax = fineMax[late];
    // A bucket with nothing to draw has NaN for both extremes, so comparisons with it are false.
    const minLate = earlyMin !== earlyMin || lateMin < earlyMin;
    const maxLate = earlyMax !== earlyMax || lateMax > earlyMax;
    min[b] = minLate ? lateMin : earlyMin;
    max[b] = maxLate ? lateMax : earlyMax;
    minFirst[b] = minLate === maxLate ? fineMinFirst[minLate ? late : early] : minLate ? 0 : 1;
  }
  return { min, max, minFirst };
}

function coarser(level: Level): Level {
  return levelOf(
    level.size * 2,
    level.min.map((fineMin, s) => coarserExtremes(fineMin, level.max[s], level.minFirst[s])),
  );
}

function isSorted(time: Float64Array): boolean {
  for (let i = 1; i < time.length; i++) if (!(time[i] >= time[i - 1])) return false;
  return true;
}

export class ChartWindow {
  readonly rows: number;
  // Time stamps in record order may run backwards or be NaN: such a log is drawn row by row.
  readonly sorted: boolean;
  private readonly levels: Level[] = [];
  // Where the rows of the last window began, or -1 when it was drawn from buckets.
  private shownFrom = 0;

  constructor(
    readonly time: Float64Array,
    readonly columns: readonly ValueColumn[],
  ) {
    this.rows = time.length;
    this.sorted = isSorted(time);
    if (!this.sorted || this.rows <= firstBucket * 2) return;
    let level = firstLevel(columns, this.rows);
    this.levels.push(level);
    while (level.min[0].length > 64) {
      level = coarser(level);
      this.levels.push(level);
    }
  }

  // The points to draw for times from `from` to `to` on a plot `pixels` wide.
  data(from: number, to: number, pixels: number): WindowData {
    if (!this.sorted || this.levels.length === 0) {
      this.shownFrom = 0;
      return [this.time, ...this.columns];
    }
    // One row beyond each end, so that the lines run to the plot's edges.
    const start = Math.max(0, firstAtOrAfter(this.time, from) - 1);
    const end = Math.min(this.rows, lastAtOrBefore(this.time, to) + 2);
    const wanted = Math.max(1, pixels);
    if (end - start <= wanted * exactPointsPerPixel) {
      this.shownFrom = start;
      return [this.time.subarray(start, end), ...this.columns.map((column) => column.slice(start, end))];
    }
    this.shownFrom = -1;
    const perBucket = (end - start) / wanted;
    const level = this.levels.find((candidate) => candidate.size >= perBucket) ?? this.levels[this.levels.length - 1];
    const first = Math.floor(start / level.size);
    const last = Math.floor((end - 1) / level.size);
    const count = last - first + 1;
    // Two points per bucket, at its first instant and at its last: its extremes in the order they occurred.
    const x = new Float64Array(2 * count);
    const ys = this.columns.map(() => new Array<number | null>(2 * count));
    for (let j = 0; j < count; j++) {
      const b = first + j;
      x[2 * j] = this.time[b * level.size];
      x[2 * j + 1] = this.time[Math.min(this.rows, (b + 1) * level.size) - 1];
      for (let s = 0; s < ys.length; s++) {
        const low = level.min[s][b];
        const high = level.max[s][b];
        const minFirst = level.minFirst[s][b] === 1;
        ys[s][2 * j] = Number.isNaN(low) ? null : minFirst ? low : high;
        ys[s][2 * j + 1] = Number.isNaN(high) ? null : minFirst ? high : low;
      }
    }
    return [x, ...ys];
  }

  // The row behind point `index` of the last window, or, when that window was
  // drawn from buckets, the row nearest to time `t`.
  rowAt(index: number, t: number): number {
    return this.shownFrom >= 0 ? this.shownFrom + index : this.nearestRow(t);
  }

  // The row nearest to time `t` (rows in time order).
  nearestRow(t: number): number {
    const after = firstAtOrAfter(this.time, t);
    if (after >= this.rows) return this.rows - 1;
    if (after === 0) return 0;
    return t - this.time[after - 1] <= this.time[after] - t ? after - 1 : after;
  }
}
