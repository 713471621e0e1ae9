// The series the flight analysis reads, each once cleaned (finite rows, time
// order); the altitude also through the five-sample median, so that no lone
// wild sample reaches any of the rules built on it.
import type { LogSeries } from '../logSeries';
import { medianFilter } from './medianFilter';
import { seriesTrack, type Track } from './track';

export interface FlightData {
  /** Altitude in m, median-filtered. */
  altitude: Track;
  /** Running sums of the filtered altitude: entry k is the sum of the first k values. */
  altitudeSums: Float64Array;
  /** Acceleration magnitude in m/s². */
  acceleration: Track;
  /** Battery voltage in V. */
  voltage: Track;
}

function filtered(track: Track): Track {
  return { time: track.time, value: medianFilter(track.value) };
}

// Loops over a whole log sit in functions that end with them (see blocks.ts).

function runningSums(values: Float64Array): Float64Array {
  const sums = new Float64Array(values.length + 1);
  for (let i = 0; i < values.length; i++) sums[i + 1] = sums[i] + values[i];
  return sums;
}

function magnitudes(x: Float64Array, y: Float64Array, z: Float64Array): Float64Array {
  const out = new Float64Array(x.length);
  for (let i = 0; i < x.length; i++) out[i] = Math.sqrt(x[i] * x[i] + y[i] * y[i] + z[i] * z[i]);
  return out;
}

/**
 * The acceleration magnitude is computed from the three axes rather than read
 * from the log's magnitude column: the axes are the accelerometer's readings as
 * they are, while the tag may smooth its magnitude column, which would delay
 * the launch and burnout it marks.
 */
export function flightData(series: LogSeries): FlightData {
  const altitude = filtered(seriesTrack(series.time, series.altitude));
  return {
    altitude,
    altitudeSums: runningSums(altitude.value),
    acceleration: seriesTrack(series.time, magnitudes(series.accelX, series.accelY, series.accelZ)),
    voltage: seriesTrack(series.time, series.voltage),
  };
}
