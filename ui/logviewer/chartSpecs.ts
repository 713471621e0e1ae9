// The six charts of a log, built from its series. Values stay in typed-array
// columns, the form the chart library draws from; no per-point objects.
import { unitedDomain } from './flightAlignment';
import type { LogSeries } from './logSeries';

// One value column: a typed array, or a plain array with null where a value was
// NaN or infinite, so that the chart leaves a gap there instead of losing its range.
export type ValueColumn = Float64Array | (number | null)[];

export interface ChartSeries {
  name: string;
  values: ValueColumn;
}

export interface ChartOptions {
  title: string;
  leftTitle: string;
  bottomTitle: 'Time (s)';
  // Time of the first row and of the last row, in record order.
  domain: readonly [number, number];
  // The value axis is fitted to the data, not stretched to reach zero.
  includeZero: false;
}

export interface ChartSpec {
  options: ChartOptions;
  time: Float64Array;
  series: ChartSeries[];
  // A second flight drawn over the first on the same time axis, with times of its own.
  second?: { time: Float64Array; series: ChartSeries[] };
  // Set on the charts of a log while it arrives, and on its first charts once it is in. A chart
  // whose next drawing has the same token (===) may take it as its current drawing extended: the
  // time and value columns hold more rows, and the rows it has drawn did not change.
  grows?: object;
}

type SeriesKey = Exclude<keyof LogSeries, 'time' | 'domain'>;

interface ChartLayout {
  title: string;
  leftTitle: string;
  series: [name: string, key: SeriesKey][];
}

// Display order, top to bottom.
export const chartLayouts: readonly ChartLayout[] = [
  { title: 'Altitude', leftTitle: 'Altitude (m)', series: [['Altitude (m)', 'altitude']] },
  {
    title: 'Linear Acceleration',
    leftTitle: 'Acceleration (m/s^2)',
    series: [
      ['X (m/s^2)', 'accelX'],
      ['Y (m/s^2)', 'accelY'],
      ['Z (m/s^2)', 'accelZ'],
    ],
  },
  {
    title: 'Angular Velocity',
    leftTitle: 'Angular Velocity (dps)',
    series: [
      ['X (dps)', 'gyroX'],
      ['Y (dps)', 'gyroY'],
      ['Z (dps)', 'gyroZ'],
    ],
  },
  { title: 'Pressure', leftTitle: 'Pressure (hPa)', series: [['Pressure (hPa)', 'pressure']] },
  { title: 'Acceleration Magnitude', leftTitle: 'Acceleration (m/s^2)', series: [['Linear (m/s^2)', 'magnitude']] },
  { title: 'Battery Voltage', leftTitle: 'voltage (V)', series: [['Voltage (V)', 'voltage']] },
];

// Keeps the typed array when every value can be drawn (the usual case); otherwise a copy with null gaps.
export function gapsWhereNotFinite(values: Float64Array): ValueColumn {
  let first = -1;
  for (let i = 0; i < values.length; i++) {
    if (!Number.isFinite(values[i])) {
      first = i;
      break;
    }
  }
  if (first < 0) return values;
  const withGaps: (number | null)[] = Array.from(values);
  for (let i = first; i < withGaps.length; i++) if (!Number.isFinite(withGaps[i])) withGaps[i] = null;
  return withGaps;
}

export function buildChartSpecs(series: LogSeries, grows?: object): ChartSpec[] {
  const domain: [number, number] = [series.domain[0], series.domain[1]];
  return chartLayouts.map((layout) => ({
    ...(grows ? { grows } : {}),
    options: { title: layout.title, leftTitle: layout.leftTitle, bottomTitle: 'Time (s)', domain, includeZero: false },
    time: series.time,
    series: layout.series.map(([name, key]) => ({ name, values: gapsWhereNotFinite(series[key]) })),
  }));
}

/** A series' legend entry when two flights are shown: whose it is follows its name. */
export const comparedName = (name: string, flight: string): string => `${name} · ${flight}`;

/** The six charts of two flights whose times are already aligned (see flightAlignment.ts). */
export function buildComparedChartSpecs(first: LogSeries, second: LogSeries, flights: readonly [string, string]): ChartSpec[] {
  const domain = unitedDomain(first.domain, second.domain);
  return chartLayouts.map((layout) => ({
    options: { title: layout.title, leftTitle: layout.leftTitle, bottomTitle: 'Time (s)', domain, includeZero: false },
    time: first.time,
    series: layout.series.map(([name, key]) => ({ name: comparedName(name, flights[0]), values: gapsWhereNotFinite(first[key]) })),
    second: {
      time: second.time,
      series: layout.series.map(([name, key]) => ({ name: comparedName(name, flights[1]), values: gapsWhereNotFinite(second[key]) })),
    },
  }));
}
