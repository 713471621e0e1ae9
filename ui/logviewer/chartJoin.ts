// Two flights' points drawn on one chart, whose library takes one time column
// for every line: the two windows' points are merged by time. A place that
// belongs to the other flight holds `undefined`, which the line skips over; a
// null (a value that cannot be drawn) still breaks its own flight's line.
import type { Column, WindowData } from './chartWindow';

export interface JoinedData {
  data: [Float64Array, ...(number | null | undefined)[][]];
  /** For every merged point, its index in each flight's own points, or -1 when it is the other's only. */
  own: [Int32Array, Int32Array];
}

export function joinWindows(first: WindowData, second: WindowData): JoinedData {
  const [a, ...aColumns] = first;
  const [b, ...bColumns] = second;
  const total = a.length + b.length;
  const time = new Float64Array(total);
  const ownA = new Int32Array(total);
  const ownB = new Int32Array(total);
  let i = 0;
  let j = 0;
  let n = 0;
  // Both windows are in time order; a time that is not a number sorts last, so no point is lost.
  const before = (x: number, y: number) => x < y || (x === x && y !== y);
  while (i < a.length || j < b.length) {
    let takeA = j >= b.length;
    let takeB = i >= a.length;
    if (!takeA && !takeB) {
      takeA = !before(b[j], a[i]);
      takeB = a[i] === b[j] || !takeA;
    }
    time[n] = takeA ? a[i] : b[j];
    ownA[n] = takeA ? i++ : -1;
    ownB[n] = takeB ? j++ : -1;
    n++;
  }
  const pick = (columns: Column[], own: Int32Array) =>
    columns.map((column) => {
      const out = new Array<number | null | undefined>(n);
      for (let k = 0; k < n; k++) out[k] = own[k] < 0 ? undefined : column[own[k]];
      return out;
    });
  return { data: [time.subarray(0, n), ...pick(aColumns, ownA), ...pick(bColumns, ownB)], own: [ownA.subarray(0, n), ownB.subarray(0, n)] };
}
