// What one chart draws for a time window. A log of 250 000 rows has far more
// points than a chart has pixels, so a window that holds many points per pixel
// is drawn from a pyramid of per-bucket minima and maxima: the same envelope on
// screen, at a cost that follows the chart's width instead of the log's length.
// Each bucket keeps which of its extremes came first and draws them in that order,
// so a falling stretch is drawn falling and a step as one step, not as a zigzag.
// A window with few points per pixel is drawn from the rows themselves.
// While a log arrives, its windows grow with it (extend) instead of being built again.
import { firstAtOrAfter, lastAtOrBefore, timesAscend } from './timeSearch';

export type Column = Float64Array | (number | null)[];
export type WindowData = [Float64Array, ...Column[]];

// Rows per bucket of the finest level, and how many points per pixel are still drawn as they are:
// beyond two a pixel column shows no more than its extremes, and every point costs paint time.
const firstBucket = 8;
const exactPointsPerPixel = 2;
// A coarser level is added while the coarsest has more buckets than this.
const coarsestBuckets = 64;

interface Level {
  size: number;
  // Buckets in use; the arrays may hold more, so that a growing log adds buckets in place.
  count: number;
  capacity: number;
  // One array per column.
  min: Float64Array[];
  max: Float64Array[];
  // 1 where the bucket's lowest value came before its highest (or at the same row), else 0.
  minFirst: Uint8Array[];
}

function emptyLevel(size: number, columns: number): Level {
  const none = Array.from({ length: columns });
  return { size, count: 0, capacity: 0, min: none.map(() => new Float64Array(0)), max: none.map(() => new Float64Array(0)), minFirst: none.map(() => new Uint8Array(0)) };
}

// Room for `count` buckets. A first build takes just what it needs. A level that grows again takes
// room for the rows its owner's buffers have room for (a log of known size is read into buffers
// of that size), and at least twice what it had, so each bucket is copied a bounded number of times.
function makeRoom(level: Level, count: number, roomRows: number): void {
  if (count <= level.capacity) return;
  const capacity = level.capacity === 0 ? count : Math.max(count, 2 * level.capacity, Math.ceil(roomRows / level.size));
  const larger = <T extends Float64Array | Uint8Array>(old: T, made: T): T => {
    made.set(old.subarray(0, level.count));
    return made;
  };
  level.min = level.min.map((old) => larger(old, new Float64Array(capacity)));
  level.max = level.max.map((old) => larger(old, new Float64Array(capacity)));
  level.minFirst = level.minFirst.map((old) => larger(old, new Uint8Array(capacity)));
  level.capacity = capacity;
}

// Buckets `from` to `count` - 1 of the finest level: the extremes of each bucket of `firstBucket`
// rows, over the values that can be drawn (NaN when a bucket holds none), each at the first row
// where it occurs. This runs over every value of every chart, so it stays a plain loop over a typed array.
function bucketExtremes(values: Float64Array, rows: number, level: Level, s: number, from: number, count: number): void {
  const min = level.min[s];
  const max = level.max[s];
  const minFirst = level.minFirst[s];
  for (let b = from, i = from * firstBucket; b < count; b++) {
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
}

// Buckets `from` to `count` - 1 of the level above `fine`, each over two of its buckets: an extreme
// comes from the later half only where that half's is beyond the earlier's (or the earlier holds
// nothing to draw), so a tie keeps the first occurrence, and the order follows from the halves the
// extremes came from. Plain loops: a shared helper taking the comparison as a function costs several
// times as much here.
function coarserExtremes(fine: Level, level: Level, s: number, from: number, count: number): void {
  const fineMin = fine.min[s];
  const fineMax = fine.max[s];
  const fineMinFirst = fine.minFirst[s];
  const fineCount = fine.count;
  const min = level.min[s];
  const max = level.max[s];
  const minFirst = level.minFirst[s];
  for (let b = from; b < count; b++) {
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
}

// Rows `start` to `end` of a column as the chart library is to draw them: null where a value is NaN
// or infinite, so that the line has a gap there and the value axis keeps its range. A column whose
// values can all be drawn (the usual case) goes as it is, whole or as a copy of the rows.
function drawable(column: Float64Array, start: number, end: number): Column {
  let i = start;
  while (i < end && column[i] - column[i] === 0) i++;
  if (i === end) return start === 0 && end === column.length ? column : column.slice(start, end);
  const withGaps: (number | null)[] = Array.from(column.subarray(start, end));
  for (let k = i - start; k < withGaps.length; k++) if (!Number.isFinite(withGaps[k])) withGaps[k] = null;
  return withGaps;
}

export class ChartWindow {
  private timeColumn: Float64Array;
  private valueColumns: readonly Float64Array[];
  private rowCount = 0;
  private inOrder = true;
  private readonly levels: Level[] = [];
  // The whole columns as drawn, for a log drawn row by row; made when first asked for.
  private whole: Column[] | null = null;
  // Where the rows of the last window began, or -1 when it was drawn from buckets.
  private shownFrom = 0;

  // Columns hold NaN or an infinite value where a value cannot be drawn; the windows have gaps there.
  constructor(time: Float64Array, columns: readonly Float64Array[]) {
    this.timeColumn = new Float64Array(0);
    this.valueColumns = columns.map(() => new Float64Array(0));
    this.extend(time, columns);
  }

  get rows(): number {
    return this.rowCount;
  }

  get time(): Float64Array {
    return this.timeColumn;
  }

  get columns(): readonly Float64Array[] {
    return this.valueColumns;
  }

  // Time stamps in record order may run backwards or be NaN: such a log is drawn row by row.
  get sorted(): boolean {
    return this.inOrder;
  }

  /**
   * The same log with more rows: `time` and `columns` (new arrays or longer views of the same
   * buffers) hold the rows this window has, unchanged, and more after them. Only the buckets
   * from the last, possibly partial, one of each level on are worked out again, so a log that
   * arrives in steps costs about as much as one build of the whole; the windows it gives are
   * those of a window built anew from the same columns.
   */
  extend(time: Float64Array, columns: readonly Float64Array[]): void {
    const before = this.rowCount;
    if (time.length < before) throw new Error(`A chart cannot grow from ${before} rows to ${time.length}: rows are only ever added`);
    if (columns.length !== this.valueColumns.length)
      throw new Error(`A chart of ${this.valueColumns.length} series cannot grow into one of ${columns.length}`);
    this.timeColumn = time;
    this.valueColumns = columns;
    this.whole = null;
    const rows = time.length;
    this.rowCount = rows;
    if (rows === before || !this.inOrder) return;
    if (!timesAscend(time, before)) {
      this.inOrder = false;
      this.levels.length = 0;
      return;
    }
    if (rows <= firstBucket * 2) return;
    // The rows the time column's buffer holds from its start: where the owner grows its columns in place.
    const roomRows = (time.buffer.byteLength - time.byteOffset) / Float64Array.BYTES_PER_ELEMENT;
    // The first bucket of the level below whose extremes changed: none of a level not built yet.
    let changed = this.levels.length === 0 ? 0 : Math.floor(before / firstBucket);
    for (let k = 0; k === 0 || this.levels[k - 1].count > coarsestBuckets; k++) {
      if (k === this.levels.length) {
        this.levels.push(emptyLevel(firstBucket << k, columns.length));
        changed = 0;
      } else if (k > 0) changed = Math.floor(changed / 2);
      const level = this.levels[k];
      const count = k === 0 ? Math.ceil(rows / firstBucket) : Math.ceil(this.levels[k - 1].count / 2);
      makeRoom(level, count, roomRows);
      for (let s = 0; s < columns.length; s++) {
        if (k === 0) bucketExtremes(columns[s], rows, level, s, changed, count);
        else coarserExtremes(this.levels[k - 1], level, s, changed, count);
      }
      level.count = count;
    }
  }

  // The points to draw for times from `from` to `to` on a plot `pixels` wide.
  data(from: number, to: number, pixels: number): WindowData {
    if (!this.inOrder || this.levels.length === 0) {
      this.shownFrom = 0;
      this.whole ??= this.valueColumns.map((column) => drawable(column, 0, column.length));
      return [this.timeColumn, ...this.whole];
    }
    // One row beyond each end, so that the lines run to the plot's edges.
    const start = Math.max(0, firstAtOrAfter(this.timeColumn, from) - 1);
    const end = Math.min(this.rowCount, lastAtOrBefore(this.timeColumn, to) + 2);
    const wanted = Math.max(1, pixels);
    if (end - start <= wanted * exactPointsPerPixel) {
      this.shownFrom = start;
      return [this.timeColumn.subarray(start, end), ...this.valueColumns.map((column) => drawable(column, start, end))];
    }
    this.shownFrom = -1;
    const perBucket = (end - start) / wanted;
    const level = this.levels.find((candidate) => candidate.size >= perBucket) ?? this.levels[this.levels.length - 1];
    const first = Math.floor(start / level.size);
    const last = Math.floor((end - 1) / level.size);
    const count = last - first + 1;
    // Two points per bucket, at its first instant and at its last: its extremes in the order they occurred.
    const x = new Float64Array(2 * count);
    const ys = this.valueColumns.map(() => new Array<number | null>(2 * count));
    for (let j = 0; j < count; j++) {
      const b = first + j;
      x[2 * j] = this.timeColumn[b * level.size];
      x[2 * j + 1] = this.timeColumn[Math.min(this.rowCount, (b + 1) * level.size) - 1];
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
    const after = firstAtOrAfter(this.timeColumn, t);
    if (after >= this.rowCount) return this.rowCount - 1;
    if (after === 0) return 0;
    return t - this.timeColumn[after - 1] <= this.timeColumn[after] - t ? after - 1 : after;
  }
}
