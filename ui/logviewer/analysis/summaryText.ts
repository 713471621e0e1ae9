// The flight summary as the panel shows it: one label and one text per row,
// every unit and number of decimals chosen here.
import type { ValueSeries } from '../logSeries';
import { standardGravity } from './flightEvents';
import type { FlightSummary, NoFlight } from './flightSummary';
import { valueSeries } from './logOverview';
import { fixed, missing, withUnit } from './numberText';
import { labelWithUnit, seriesInfo } from './seriesInfo';

export interface SummaryRow {
  label: string;
  text: string;
}

const decimals = { height: 1, time: 2, speed: 1, acceleration: 1, g: 2, voltage: 2 } as const;

const seconds = (value: number | null) => withUnit(value, decimals.time, 's');

export function flightSummaryRows(s: FlightSummary): SummaryRow[] {
  const acceleration = s.maxAcceleration === null ? missing : `${withUnit(s.maxAcceleration, decimals.acceleration, 'm/s²')} (${withUnit(s.maxAcceleration / standardGravity, decimals.g, 'g')})`;
  return [
    { label: 'Apogee', text: `${withUnit(s.apogeeHeight, decimals.height, 'm')} at ${seconds(s.apogeeTime)}` },
    { label: 'Time to apogee', text: seconds(s.timeToApogee) },
    { label: 'Max vertical speed', text: withUnit(s.maxVerticalSpeed, decimals.speed, 'm/s') },
    { label: 'Max acceleration', text: acceleration },
    { label: 'Burn time', text: seconds(s.burnTime) },
    { label: 'Descent rate', text: withUnit(s.descentRate, decimals.speed, 'm/s') },
    { label: 'Flight time', text: seconds(s.flightTime) },
    { label: 'Lowest battery voltage', text: withUnit(s.lowestVoltage, decimals.voltage, 'V') },
  ];
}

export const noFlightMessage = 'No flight detected in this log';

export interface SeriesOverviewRow {
  series: ValueSeries;
  /** "Altitude (m)". */
  label: string;
  min: string;
  max: string;
  mean: string;
}

export function noFlightRows(s: NoFlight): { facts: SummaryRow[]; series: SeriesOverviewRow[] } {
  return {
    facts: [
      { label: 'Duration', text: seconds(s.duration) },
      { label: 'Rows', text: String(s.rowCount) },
    ],
    series: valueSeries.map((name) => {
      const { min, max, mean } = s.series[name];
      const places = seriesInfo[name].decimals;
      // The mean one decimal finer than the log's resolution: it is an average of many rows.
      return { series: name, label: labelWithUnit(name), min: fixed(min, places), max: fixed(max, places), mean: fixed(mean, places + 1) };
    }),
  };
}

export type EventName = 'Launch' | 'Burnout' | 'Apogee' | 'Landing';

/** The events to mark on the charts, in time order; those the log does not hold are left out. */
export function eventMarkers(s: FlightSummary): { label: EventName; time: number }[] {
  const events: [EventName, number | null][] = [
    ['Launch', s.launchTime],
    ['Burnout', s.burnoutTime],
    ['Apogee', s.apogeeTime],
    ['Landing', s.landingTime],
  ];
  return events.filter((event): event is [EventName, number] => event[1] !== null).map(([label, time]) => ({ label, time }));
}

export interface ComparedRow {
  label: string;
  /** One text per flight, in the order the flights were given. */
  texts: string[];
}

/**
 * Two or more flights side by side, one column each: every row either flight
 * has, in the order they first come; a flight that has no such row shows a dash.
 * A log without a flight says so in a row of its own.
 */
export function comparedSummaryRows(summaries: readonly (FlightSummary | NoFlight)[]): ComparedRow[] {
  const perFlight = summaries.map((s) => {
    const rows = s.kind === 'flight' ? flightSummaryRows(s) : [{ label: 'Flight', text: noFlightMessage }, ...noFlightRows(s).facts];
    return new Map(rows.map((row) => [row.label, row.text]));
  });
  const labels = [...new Set(perFlight.flatMap((rows) => [...rows.keys()]))];
  return labels.map((label) => ({ label, texts: perFlight.map((rows) => rows.get(label) ?? missing) }));
}
