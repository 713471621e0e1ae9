// A series as the flight analysis reads it: only the rows where both the time
// and the value are finite numbers, in time order. A row that failed to parse
// leaves a gap in one series without disturbing the others.

import { timesAscend } from '../timeSearch';

export { firstAtOrAfter, lastAtOrBefore, timesAscend } from '../timeSearch';

export interface Track {
  time: Float64Array;
  value: Float64Array;
}

function allFinite(values: Float64Array): boolean {
  for (let i = 0; i < values.length; i++) if (!Number.isFinite(values[i])) return false;
  return true;
}

/**
 * The track of a series. Rows are kept in record order when their times ascend
 * (a tag's logs always do); otherwise they are sorted by time, rows of equal
 * time keeping their record order. A series with nothing to leave out or sort
 * is used as it is, not copied.
 */
export function seriesTrack(time: Float64Array, values: Float64Array): Track {
  if (allFinite(values) && timesAscend(time)) return { time, value: values };
  const track = finiteRows(time, values, countFiniteRows(time, values));
  return timesAscend(track.time) ? track : sortedByTime(track);
}

// Each loop alone in its function (see blocks.ts).

function countFiniteRows(time: Float64Array, values: Float64Array): number {
  let count = 0;
  for (let i = 0; i < time.length; i++) if (Number.isFinite(time[i]) && Number.isFinite(values[i])) count++;
  return count;
}

function finiteRows(time: Float64Array, values: Float64Array, count: number): Track {
  const kept: Track = { time: new Float64Array(count), value: new Float64Array(count) };
  for (let i = 0, k = 0; i < time.length; i++) {
    if (Number.isFinite(time[i]) && Number.isFinite(values[i])) {
      kept.time[k] = time[i];
      kept.value[k++] = values[i];
    }
  }
  return kept;
}

function sortedByTime({ time, value }: Track): Track {
  const order = Array.from(time, (_, i) => i).sort((a, b) => time[a] - time[b] || a - b);
  return { time: Float64Array.from(order, (i) => time[i]), value: Float64Array.from(order, (i) => value[i]) };
}
