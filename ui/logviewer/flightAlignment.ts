// Two flights on one time axis. Each flight's times are moved so that t = 0 is
// its launch when both flights have one, otherwise its first row; a note says
// which, since a shift at the first rows lines up the recordings, not the flights.
import type { FlightSummary, NoFlight } from './analysis/flightSummary';
import type { LogSeries } from './logSeries';

export interface FlightStart {
  /** The launch found in the flight, or null when it holds none. */
  launchTime: number | null;
  /** The time of the log's first row (NaN for a log without rows). */
  firstTime: number;
}

export interface Alignment {
  by: 'launch' | 'first rows';
  /** Subtracted from each flight's times: [first flight, second flight]. */
  offsets: [number, number];
  note: string;
}

export const launchNote = 'Both flights are aligned at their launch: t = 0 is each launch.';
export const firstRowsNote = 'Not both logs hold a launch: the flights are aligned at their first rows (t = 0 is each first row).';

export function alignFlights(first: FlightStart, second: FlightStart): Alignment {
  if (first.launchTime !== null && second.launchTime !== null) {
    return { by: 'launch', offsets: [first.launchTime, second.launchTime], note: launchNote };
  }
  const start = (flight: FlightStart) => (Number.isFinite(flight.firstTime) ? flight.firstTime : 0);
  return { by: 'first rows', offsets: [start(first), start(second)], note: firstRowsNote };
}

/** The series with `offset` taken from every time; the values are shared, not copied. */
export function shiftedSeries(series: LogSeries, offset: number): LogSeries {
  if (offset === 0) return series;
  const time = new Float64Array(series.time.length);
  for (let i = 0; i < time.length; i++) time[i] = series.time[i] - offset;
  return { ...series, time, domain: [series.domain[0] - offset, series.domain[1] - offset] };
}

/** From the earliest start to the latest end of two domains; a domain of NaN (no rows) is left out. */
export function unitedDomain(a: readonly [number, number], b: readonly [number, number]): [number, number] {
  const ends = (domain: readonly [number, number]) => (Number.isNaN(domain[0]) ? [] : [Math.min(...domain), Math.max(...domain)]);
  const all = [...ends(a), ...ends(b)];
  return all.length === 0 ? [NaN, NaN] : [Math.min(...all), Math.max(...all)];
}

/** The summary with its event times moved by `offset`, onto the charts' shared axis; durations and heights stay. */
export function alignedSummary(summary: FlightSummary | NoFlight, offset: number): FlightSummary | NoFlight {
  if (summary.kind !== 'flight' || offset === 0) return summary;
  const moved = (time: number | null) => (time === null ? null : time - offset);
  return {
    ...summary,
    launchTime: summary.launchTime - offset,
    burnoutTime: moved(summary.burnoutTime),
    apogeeTime: moved(summary.apogeeTime),
    landingTime: moved(summary.landingTime),
    largestShock: summary.largestShock && { ...summary.largestShock, time: summary.largestShock.time - offset },
  };
}

/** Says on which axis the compared summary gives its times. */
export function alignedTimesNote(alignment: Alignment): string {
  return alignment.by === 'launch'
    ? 'Times are given as the charts show them: t = 0 is each launch.'
    : "Times are given as the charts show them: t = 0 is each log's first row.";
}
