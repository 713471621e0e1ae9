// The series the flight analysis reads, each once cleaned (finite rows, time
// order): the altitude as recorded and through the five-sample median, so that
// no lone wild sample reaches the rules that read it; the accelerometer's three
// axes together; the battery voltage.
import type { LogSeries } from '../logSeries';
import { medianFilter } from './medianFilter';
import { seriesTrack, timesAscend, type Track } from './track';

/** The accelerometer's rows where all three axes are numbers: specific force in m/s² (1 g at rest). */
export interface ForceTrack {
  time: Float64Array;
  x: Float64Array;
  y: Float64Array;
  z: Float64Array;
  /** |(x, y, z)| through the five-sample median. */
  magnitude: Float64Array;
}

export interface FlightData {
  /** Altitude in m, median-filtered. */
  altitude: Track;
  /** Altitude in m as recorded (the height estimate weighs each sample itself). */
  rawAltitude: Track;
  force: ForceTrack;
  /** Battery voltage in V. */
  voltage: Track;
}

function filtered(track: Track): Track {
  return { time: track.time, value: medianFilter(track.value) };
}

// Loops over a whole log sit in functions that end with them (see blocks.ts).

function magnitudes(x: Float64Array, y: Float64Array, z: Float64Array): Float64Array {
  const out = new Float64Array(x.length);
  for (let i = 0; i < x.length; i++) out[i] = Math.sqrt(x[i] * x[i] + y[i] * y[i] + z[i] * z[i]);
  return out;
}

function allFinite(x: Float64Array, y: Float64Array, z: Float64Array, t: Float64Array): boolean {
  for (let i = 0; i < t.length; i++) if (!Number.isFinite(x[i] + y[i] + z[i] + t[i])) return false;
  return true;
}

/** Rows where every one of `columns` is finite. */
function rowsWhereAllFinite([t, x, y, z]: Float64Array[]): Int32Array {
  const kept = new Int32Array(t.length);
  let count = 0;
  for (let i = 0; i < t.length; i++) if (Number.isFinite(x[i] + y[i] + z[i] + t[i])) kept[count++] = i;
  return kept.subarray(0, count);
}

function forceTrack(series: LogSeries): ForceTrack {
  // The magnitude orders the rows (seriesTrack sorts by time when the log does not); the
  // axes follow the same rows, so the axes are cleaned together first.
  const columns = [series.time, series.accelX, series.accelY, series.accelZ];
  if (allFinite(series.accelX, series.accelY, series.accelZ, series.time) && timesAscend(series.time)) {
    const [time, x, y, z] = columns;
    return { time, x, y, z, magnitude: medianFilter(magnitudes(x, y, z)) };
  }
  const rows = rowsWhereAllFinite(columns);
  const pick = (column: Float64Array) => Float64Array.from(rows, (row) => column[row]);
  let time = pick(series.time);
  let x = pick(series.accelX);
  let y = pick(series.accelY);
  let z = pick(series.accelZ);
  if (!timesAscend(time)) {
    const order = Array.from(time, (_, i) => i).sort((a, b) => time[a] - time[b] || a - b);
    const reorder = (column: Float64Array) => Float64Array.from(order, (i) => column[i]);
    [time, x, y, z] = [reorder(time), reorder(x), reorder(y), reorder(z)];
  }
  return { time, x, y, z, magnitude: medianFilter(magnitudes(x, y, z)) };
}

/**
 * The accelerometer is read axis by axis rather than from the log's magnitude
 * column: the axes are its readings as they are, while the tag may smooth its
 * magnitude column, and the analysis needs the direction along the flight.
 */
export function flightData(series: LogSeries): FlightData {
  const rawAltitude = seriesTrack(series.time, series.altitude);
  return {
    altitude: filtered(rawAltitude),
    rawAltitude,
    force: forceTrack(series),
    voltage: seriesTrack(series.time, series.voltage),
  };
}
