// A selection's statistics as text: the panel's heading, and the table as
// cells, the same cells the "Copy" button puts on the clipboard as
// tab-separated lines under a header row.
//
// Units: each row's Series cell names the series with its unit ("Altitude (m)");
// Min, Max, Mean, SD, Peak to peak and RMS are in that unit, Slope in that unit
// per s, Integral in that unit × s; the two time columns are in s. Values are
// rounded to 6 significant digits, without zeros ending their fraction; times
// have 4 decimals at most (the log's time resolution, 0.1 ms) and 2 at least.
// A value that does not exist is a dash.
import { fixed, missing, significant, trimmed } from './numberText';
import type { RangeStats, SeriesStats } from './rangeStats';
import { labelWithUnit } from './seriesInfo';

export const statsHeader = ['Series', 'n', 'Min', 'Min at (s)', 'Max', 'Max at (s)', 'Mean', 'SD', 'Peak to peak', 'RMS', 'Slope', 'Integral'] as const;

const timeDecimals = 4;

/** A time as the selection shows it, and so as the statistics should use it. */
export function shownTime(time: number): number {
  return Math.round(time * 10 ** timeDecimals) / 10 ** timeDecimals;
}

/** A time with 4 decimals at most (the log's resolution) and 2 at least. */
export function timeText(time: number): string {
  const text = fixed(time, timeDecimals);
  if (text === missing) return text;
  const short = trimmed(text);
  const decimals = short.includes('.') ? short.length - short.indexOf('.') - 1 : 0;
  return decimals >= 2 ? short : fixed(time, 2);
}

/** "from 10.52 s to 12.00 s (Δt 1.48 s)". */
export function selectionHeading(from: number, to: number): string {
  return `from ${timeText(from)} s to ${timeText(to)} s (Δt ${timeText(to - from)} s)`;
}

function rowCells(s: SeriesStats): string[] {
  const value = (x: number) => significant(x);
  return [labelWithUnit(s.series), String(s.n), value(s.min), timeText(s.minTime), value(s.max), timeText(s.maxTime), value(s.mean), value(s.sd), value(s.peakToPeak), value(s.rms), value(s.slope), value(s.integral)];
}

export function statsCells(stats: RangeStats): string[][] {
  return stats.series.map(rowCells);
}

/** The table as tab-separated text with a header row, one line per series. */
export function statsTableText(stats: RangeStats): string {
  return [statsHeader, ...statsCells(stats)].map((cells) => cells.join('\t')).join('\n') + '\n';
}
