// The six charts of a log, built from its series. Values stay in typed-array
// columns, the form the chart library draws from; no per-point objects.
import { unitedDomain } from './flightAlignment';
import type { LogSeries } from './logSeries';

export interface ChartSeries {
  name: string;
  // NaN or infinite where a value cannot be drawn: the chart leaves a gap there (see chartWindow.ts).
  values: Float64Array;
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
  /**
   * Set by the owner on the charts of a log that is still arriving, and on the charts of the same log
   * whose values go on from them. A chart whose new drawing has the same `grows` (the same object)
   * as its current one may take the new drawing as more rows of the current one: its `time` and
   * value columns hold the current ones' rows, unchanged, and more after them. Any other new drawing
   * is drawn anew.
   */
  grows?: object;
}

type SeriesKey = Exclude<keyof LogSeries, 'time' | 'domain'>;

interface ChartLayout {
  title: string;
  leftTitle: string;
  series: [name: string, key: SeriesKey][];
}

export const accelerationAxis = 'Acceleration + g (m/s²)';

// Display order, top to bottom.
export const chartLayouts: readonly ChartLayout[] = [
  { title: 'Altitude', leftTitle: 'Altitude (m)', series: [['Altitude (m)', 'altitude']] },
  // The accelerometer reads the force on the tag, so its readings include gravity (9.81 m/s² at rest): the axis says so
  // ("+ g"), in few enough letters that the title fits along the chart's 250 px.
  {
    title: 'Linear Acceleration',
    leftTitle: accelerationAxis,
    series: [
      ['X (m/s²)', 'accelX'],
      ['Y (m/s²)', 'accelY'],
      ['Z (m/s²)', 'accelZ'],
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
  { title: 'Acceleration Magnitude', leftTitle: accelerationAxis, series: [['Linear (m/s²)', 'magnitude']] },
  { title: 'Battery Voltage', leftTitle: 'voltage (V)', series: [['Voltage (V)', 'voltage']] },
];

export const verticalSpeedTitle = 'Vertical speed';

/**
 * The chart of the flight's vertical speed, from the summary's fused estimate: shown beside the
 * six on request. Where the estimate does not reach (before launch, after the rocket rests on the
 * ground) its values are NaN and the chart leaves them out.
 */
export function verticalSpeedChart(estimate: { speedTime: Float64Array; speed: Float64Array }, domain: readonly [number, number]): ChartSpec {
  return {
    options: { title: verticalSpeedTitle, leftTitle: 'Vertical speed (m/s)', bottomTitle: 'Time (s)', domain: [domain[0], domain[1]], includeZero: false },
    time: estimate.speedTime,
    series: [{ name: 'Vertical speed (m/s)', values: estimate.speed }],
  };
}

/** The six charts of a log; `grows` as in ChartSpec. The columns are the series' own, not copies. */
export function buildChartSpecs(series: LogSeries, grows?: object): ChartSpec[] {
  const domain: [number, number] = [series.domain[0], series.domain[1]];
  return chartLayouts.map((layout) => ({
    options: { title: layout.title, leftTitle: layout.leftTitle, bottomTitle: 'Time (s)', domain, includeZero: false },
    time: series.time,
    series: layout.series.map(([name, key]) => ({ name, values: series[key] })),
    grows,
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
    series: layout.series.map(([name, key]) => ({ name: comparedName(name, flights[0]), values: first[key] })),
    second: {
      time: second.time,
      series: layout.series.map(([name, key]) => ({ name: comparedName(name, flights[1]), values: second[key] })),
    },
  }));
}
