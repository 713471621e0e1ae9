// The flight summary as the panel shows it: one label and one text per row,
// every unit and number of decimals chosen here.
import type { ValueSeries } from '../logSeries';
import { standardGravity } from './gravity';
import type { FlightSummary, NoFlight } from './flightSummary';
import { valueSeries } from './logOverview';
import { fixed, missing, withUnit } from './numberText';
import { labelWithUnit, seriesInfo } from './seriesInfo';

export interface SummaryRow {
  label: string;
  text: string;
  /** Said beside the text, in smaller type, so that neither is taken for the other. */
  detail?: string;
}

const decimals = { height: 1, time: 2, speed: 1, acceleration: 1, g: 2, voltage: 2 } as const;

const seconds = (value: number | null) => withUnit(value, decimals.time, 's');

const acceleration = (value: number) => `${withUnit(value, decimals.acceleration, 'm/s²')} (${withUnit(value / standardGravity, decimals.g, 'g')})`;

/** "250 m", "5.5 km": a height in a sentence. */
function heightInWords(metres: number | null): string {
  if (metres === null) return missing;
  return Math.abs(metres) >= 1000 ? `${(metres / 1000).toFixed(1)} km` : `${Math.round(metres)} m`;
}

export function flightSummaryRows(s: FlightSummary): SummaryRow[] {
  const apogee = s.apogeeHeight === null || s.apogeeTime === null ? missing : `${withUnit(s.apogeeHeight, decimals.height, 'm')} at ${seconds(s.apogeeTime)}`;
  const rows: SummaryRow[] = [
    { label: 'Apogee', text: apogee },
    { label: 'Time to apogee', text: seconds(s.timeToApogee) },
    { label: 'Max vertical speed', text: withUnit(s.maxVerticalSpeed, decimals.speed, 'm/s') },
    {
      label: 'Max acceleration',
      text: s.maxAcceleration === null ? missing : acceleration(s.maxAcceleration),
      ...(s.sensorPeakAcceleration === null ? {} : { detail: `sensor peak ${acceleration(s.sensorPeakAcceleration)}` }),
    },
  ];
  if (s.largestShock) rows.push({ label: 'Largest shock', text: `${acceleration(s.largestShock.value)} at ${seconds(s.largestShock.time)}` });
  rows.push(
    { label: 'Burn time', text: seconds(s.burnTime) },
    { label: 'Descent rate', text: withUnit(s.descentRate, decimals.speed, 'm/s') },
    { label: 'Flight time', text: seconds(s.flightTime) },
    { label: 'Lowest battery voltage', text: withUnit(s.lowestVoltage, decimals.voltage, 'V') },
  );
  return rows;
}

/** What the log does not hold, said in words: why a row reads "—", or from where a time counts. */
export function flightNotes(s: FlightSummary): string[] {
  const notes: string[] = [];
  if (s.startsInFlight) notes.push('The log starts in flight: Time to apogee counts from its first row');
  if (s.startsInFlight && s.launchBy === 'climb') notes.push('The boost came before the first row: no max vertical speed, acceleration or burn time');
  if (s.endsIn === 'climb') notes.push(`The log ends at ${heightInWords(s.endHeight)}, still climbing`);
  if (s.endsIn === 'descent') notes.push(`The log ends ${heightInWords(s.endHeight)} up, still descending`);
  if (s.launchBy === 'climb' && s.sensorPeakAcceleration === null) notes.push('The accelerometer reads 1 g throughout: launch and apogee are found by the altitude alone');
  return notes;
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
    return new Map(rows.map((row) => [row.label, row.detail ? `${row.text} · ${row.detail}` : row.text]));
  });
  const labels = [...new Set(perFlight.flatMap((rows) => [...rows.keys()]))];
  return labels.map((label) => ({ label, texts: perFlight.map((rows) => rows.get(label) ?? missing) }));
}
