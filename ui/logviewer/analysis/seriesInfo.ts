// How each of a log's value series is named and shown in the analysis panels:
// its label with its unit, and the decimals of the tag's resolution.
import type { ValueSeries } from '../logSeries';

/** A log's own series, or one the analysis derives from them (shown as a chart of its own). */
export type AnalysedSeries = ValueSeries | 'verticalSpeed';

export interface SeriesInfo {
  label: string;
  unit: string;
  /** Decimals of the logged resolution (0.01 m, 0.01 m/s², 0.01 dps, 0.01 hPa, 1 mV). */
  decimals: number;
}

export const seriesInfo: Readonly<Record<AnalysedSeries, SeriesInfo>> = {
  altitude: { label: 'Altitude', unit: 'm', decimals: 2 },
  accelX: { label: 'Acceleration X', unit: 'm/s²', decimals: 2 },
  accelY: { label: 'Acceleration Y', unit: 'm/s²', decimals: 2 },
  accelZ: { label: 'Acceleration Z', unit: 'm/s²', decimals: 2 },
  gyroX: { label: 'Angular velocity X', unit: 'dps', decimals: 2 },
  gyroY: { label: 'Angular velocity Y', unit: 'dps', decimals: 2 },
  gyroZ: { label: 'Angular velocity Z', unit: 'dps', decimals: 2 },
  pressure: { label: 'Pressure', unit: 'hPa', decimals: 2 },
  magnitude: { label: 'Acceleration magnitude', unit: 'm/s²', decimals: 2 },
  voltage: { label: 'Battery voltage', unit: 'V', decimals: 3 },
  verticalSpeed: { label: 'Vertical speed', unit: 'm/s', decimals: 2 },
};

/** "Altitude (m)". */
export const labelWithUnit = (name: AnalysedSeries) => `${seriesInfo[name].label} (${seriesInfo[name].unit})`;

const powers = ['', '', '²', '³', '⁴'];

/** The unit divided by s^`power`: "m" → "m/s", "m/s²" → "m/s³", "hPa" → "hPa/s²". */
export function perSecond(unit: string, power: 1 | 2): string {
  const match = /^(.*)\/s([²³]?)$/.exec(unit);
  if (!match) return `${unit}/s${powers[power]}`;
  const already = match[2] === '' ? 1 : powers.indexOf(match[2]);
  return `${match[1]}/s${powers[already + power]}`;
}

/** The unit times s: "m/s²" → "m/s", "m/s" → "m", "V" → "V·s". */
export function timesSecond(unit: string): string {
  const match = /^(.*)\/s([²³⁴]?)$/.exec(unit);
  if (!match) return `${unit}·s`;
  const power = match[2] === '' ? 1 : powers.indexOf(match[2]);
  return power === 1 ? match[1] : `${match[1]}/s${powers[power - 1] || ''}`;
}

/** Units of a series' slope (per s) and integral (× s). */
export const slopeUnit = (name: ValueSeries) => perSecond(seriesInfo[name].unit, 1);
export const integralUnit = (name: ValueSeries) => timesSecond(seriesInfo[name].unit);
