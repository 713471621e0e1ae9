// A log's flight in numbers, from its values as recorded. Times are on the
// charts' time axis (the log's time values, s); a quantity the log cannot give
// (no burnout in a flight without a boost, no landing in a log that ends in the
// air) is null.
import type { LogSeries } from '../logSeries';
import { flightData, type FlightData } from './flightData';
import { detectFlightEvents, type FlightEvents } from './flightEvents';
import { largestHeld, lowestHeld } from './heldExtreme';
import { logOverview, type LogOverview } from './logOverview';
import { firstAtOrAfter, lastAtOrBefore } from './track';
import { maxVerticalSpeed } from './verticalSpeed';

export interface FlightSummary extends FlightEvents {
  kind: 'flight';
  /** Apogee above the pad, m. */
  apogeeHeight: number;
  timeToApogee: number;
  /** Largest rate of climb, m/s (see verticalSpeed.ts). */
  maxVerticalSpeed: number | null;
  /** Largest acceleration magnitude from launch to landing, m/s², held for at least three samples. */
  maxAcceleration: number | null;
  burnTime: number | null;
  flightTime: number | null;
  /** Lowest battery voltage over the whole log, V, held for at least three samples. */
  lowestVoltage: number | null;
}

export interface NoFlight extends LogOverview {
  kind: 'no flight';
}

function largestAcceleration({ acceleration: { time, value } }: FlightData, from: number, to: number): number | null {
  return largestHeld(value, firstAtOrAfter(time, from), lastAtOrBefore(time, to));
}

const difference = (later: number | null, earlier: number) => (later === null ? null : later - earlier);

export function summarizeFlight(series: LogSeries): FlightSummary | NoFlight {
  const data = flightData(series);
  const events = detectFlightEvents(data);
  if (!events) return { kind: 'no flight', ...logOverview(series) };
  const { launchTime, burnoutTime, apogeeTime, landingTime } = events;
  return {
    kind: 'flight',
    ...events,
    apogeeHeight: events.apogeeAltitude - events.padAltitude,
    timeToApogee: apogeeTime - launchTime,
    maxVerticalSpeed: maxVerticalSpeed(data.altitude, launchTime, burnoutTime, apogeeTime),
    maxAcceleration: largestAcceleration(data, launchTime, landingTime ?? Infinity),
    burnTime: difference(burnoutTime, launchTime),
    flightTime: difference(landingTime, launchTime),
    lowestVoltage: lowestHeld(data.voltage.value, 0, data.voltage.value.length - 1),
  };
}
