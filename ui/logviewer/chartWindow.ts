// What one chart draws for a time window. A log of 250 000 rows has far more
// points than a chart has pixels, so a window that holds many points per pixel
// is drawn from a pyramid of per-bucket minima and maxima: the same envelope on
// screen, at a cost that follows the chart's width instead of the log's length.
// A window with few points per pixel is drawn from the rows themselves.
import type { ValueColumn } from './chartSpecs';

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
}

// NaN-aware: a bucket's extreme ignores values that cannot be drawn; NaN when it holds none.
function lower(a: number, b: number): number {
  return a !== a || b < a ? b : a;
}

function higher(a: number, b: number): number {
  return a !== a || b > a ? b : a;
}

// The extremes of each bucket of `firstBucket` rows, over the values that can be drawn.
// This runs over every value of every chart once per log, so it stays a plain loop over a typed array.
function bucketExtremes(column: ValueColumn, rows: number, count: number): [Float64Array, Float64Array] {
  const values = column instanceof Float64Array ? column : Float64Array.from(column, (value) => value ?? NaN);
  const min = new Float64Array(count);
  const max = new Float64Array(count);
  for (let b = 0, i = 0; b < count; b++) {
    const end = Math.min(rows, i + firstBucket);
    let low = Infinity;
    let high = -Infinity;
    for (; i < end; i++) {
      const value = values[i];
      if (value - value !== 0) continue; // NaN or infinite
      if (value < low) low = value;
      if (value > high) high = value;
    }
    min[b] = low <= high ? low : NaN;
    max[b] = low <= high ? high : NaN;
  }
  return [min, max];
}

function firstLevel(columns: readonly ValueColumn[], rows: number): Level {
  const count = Math.ceil(rows / firstBucket);
  const extremes = columns.map((column) => bucketExtremes(column, rows, count));
  return { size: firstBucket, min: extremes.map(([min]) => min), max: extremes.map(([, max]) => max) };
}

// Half as many buckets, each over two of `level`'s. Plain loops: a shared helper taking the
// comparison as a function costs several times as much here.
function coarser(level: Level): Level {
  const count = Math.ceil(level.min[0].length / 2);
  const min = level.min.map((fine) => {
    const out = new Float64Array(count);
    for (let b = 0; b < count; b++) out[b] = 2 * b + 1 < fine.length ? lower(fine[2 * b], fine[2 * b + 1]) : fine[2 * b];
    return out;
  });
  const max = level.max.map((fine) => {
    const out = new Float64Array(count);
    for (let b = 0; b < count; b++) out[b] = 2 * b + 1 < fine.length ? higher(fine[2 * b], fine[2 * b + 1]) : fine[2 * b];
    return out;
  });
  return { size: level.size * 2, min, max };
}

function isSorted(time: Float64Array): boolean {
  for (let i = 1; i < time.length; i++) if (!(time[i] >= time[i - 1])) return false;
  return true;
}

// First index whose time is at least `t`.
function lowerBound(time: Float64Array, t: number): number {
  let low = 0;
  let high = time.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if (time[mid] < t) low = mid + 1;
    else high = mid;
  }
  return low;
}

// First index whose time is beyond `t`.
function firstAfter(time: Float64Array, t: number): number {
  let low = 0;
  let high = time.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if (time[mid] <= t) low = mid + 1;
    else high = mid;
  }
  return low;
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
    const start = Math.max(0, lowerBound(this.time, from) - 1);
    const end = Math.min(this.rows, firstAfter(this.time, to) + 1);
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
    // Two points per bucket: its lowest value at its first instant, its highest at its last.
    const x = new Float64Array(2 * count);
    const ys = this.columns.map(() => new Array<number | null>(2 * count));
    for (let j = 0; j < count; j++) {
      const b = first + j;
      x[2 * j] = this.time[b * level.size];
      x[2 * j + 1] = this.time[Math.min(this.rows, (b + 1) * level.size) - 1];
      for (let s = 0; s < ys.length; s++) {
        const low = level.min[s][b];
        const high = level.max[s][b];
        ys[s][2 * j] = Number.isNaN(low) ? null : low;
        ys[s][2 * j + 1] = Number.isNaN(high) ? null : high;
      }
    }
    return [x, ...ys];
  }

  // The row behind point `index` of the last window, or, when that window was
  // drawn from buckets, the row nearest to time `t`.
  rowAt(index: number, t: number): number {
    if (this.shownFrom >= 0) return this.shownFrom + index;
    const after = lowerBound(this.time, t);
    if (after >= this.rows) return this.rows - 1;
    if (after === 0) return 0;
    return t - this.time[after - 1] <= this.time[after] - t ? after - 1 : after;
  }
}
