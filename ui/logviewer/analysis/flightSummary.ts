// A log's flight in numbers, from its values as recorded. Times are on the
// charts' time axis (the log's time values, s); a quantity the log cannot give
// (no burnout in a flight without a boost, no apogee in a log that ends climbing,
// no touchdown in one that ends in the air) is null.
import type { LogSeries } from '../logSeries';
import { flightData, type FlightData } from './flightData';
import { analyseFlight, type FlightEvents } from './flightEvents';
import { standardGravity } from './gravity';
import { logOverview, type LogOverview } from './logOverview';
import { lowestVoltage } from './lowestVoltage';
import { firstAtOrAfter, lastAtOrBefore } from './track';
import { maxVerticalSpeed } from './verticalSpeed';

export interface Shock {
  /** The accelerometer's reading, m/s². */
  value: number;
  time: number;
}

export interface FlightSummary extends FlightEvents {
  kind: 'flight';
  /** Apogee above the pad, m. */
  apogeeHeight: number | null;
  /** From launch, or from the first row when the log starts in flight. */
  timeToApogee: number | null;
  /** Largest vertical speed of the ascent, m/s (see verticalSpeed.ts). */
  maxVerticalSpeed: number | null;
  /**
   * The rocket's own largest acceleration along its flight from launch to burnout,
   * gravity taken out (0 at rest), m/s²: the sensor's peak less 1 g, as for a
   * near-vertical boost.
   */
  maxAcceleration: number | null;
  /** The accelerometer's largest reading (five-sample median of the magnitude) from launch to burnout, m/s². */
  sensorPeakAcceleration: number | null;
  /** A reading after burnout larger than the boost's peak (ejection, deployment, landing). */
  largestShock: Shock | null;
  burnTime: number | null;
  flightTime: number | null;
  /** Lowest battery voltage over the whole log, V. */
  lowestVoltage: number | null;
  /** Vertical speed of the fused estimate at each of `speedTime`, m/s. */
  speedTime: Float64Array;
  speed: Float64Array;
}

export interface NoFlight extends LogOverview {
  kind: 'no flight';
}

function largestIn(values: Float64Array, from: number, to: number): number {
  let best = from;
  for (let i = from + 1; i <= to; i++) if (values[i] > values[best]) best = i;
  return best;
}

function sensorPeak({ force: { time, magnitude } }: FlightData, from: number, to: number): number | null {
  const first = firstAtOrAfter(time, from);
  const last = lastAtOrBefore(time, to);
  return last >= first ? magnitude[largestIn(magnitude, first, last)] : null;
}

/** The row from `from` on whose reading (not through the median: a shock is brief) is the largest. */
function largestReading({ x, y, z }: FlightData['force'], from: number): number {
  let best = from;
  let largest = -1;
  for (let i = from; i < x.length; i++) {
    const squared = x[i] * x[i] + y[i] * y[i] + z[i] * z[i];
    if (squared > largest) [best, largest] = [i, squared];
  }
  return best;
}

function largestShockAfter({ force }: FlightData, from: number, than: number): Shock | null {
  const first = firstAtOrAfter(force.time, from);
  if (first >= force.time.length) return null;
  const k = largestReading(force, first);
  const value = Math.hypot(force.x[k], force.y[k], force.z[k]);
  return value > than ? { value, time: force.time[k] } : null;
}

const difference = (later: number | null, earlier: number) => (later === null ? null : later - earlier);

export function summarizeFlight(series: LogSeries): FlightSummary | NoFlight {
  const data = flightData(series);
  const analysis = analyseFlight(data);
  if (!analysis) return { kind: 'no flight', ...logOverview(series) };
  const { events, estimate, along } = analysis;
  const { launchTime, burnoutTime, apogeeTime, landingTime } = events;
  const lastTime = estimate.time[estimate.time.length - 1];
  const boostEnd = burnoutTime ?? apogeeTime ?? lastTime;
  // A log that starts after the boost holds neither its peak speed nor its thrust.
  const afterBoost = events.startsInFlight && events.launchBy === 'climb';
  const peak = along && !afterBoost ? sensorPeak(data, launchTime, boostEnd) : null;
  return {
    kind: 'flight',
    ...events,
    apogeeHeight: events.apogeeAltitude === null ? null : events.apogeeAltitude - events.padAltitude,
    timeToApogee: difference(apogeeTime, launchTime),
    maxVerticalSpeed: afterBoost ? null : maxVerticalSpeed(data.altitude, estimate, analysis.barometerNoise, events.climbReadFrom, burnoutTime, apogeeTime ?? lastTime),
    maxAcceleration: peak === null ? null : Math.max(0, peak - standardGravity),
    sensorPeakAcceleration: peak,
    largestShock: along && peak !== null ? largestShockAfter(data, boostEnd, peak) : null,
    burnTime: difference(burnoutTime, launchTime),
    flightTime: difference(landingTime, launchTime),
    lowestVoltage: lowestVoltage(data.voltage.value),
    speedTime: estimate.time,
    speed: estimate.speed,
  };
}
