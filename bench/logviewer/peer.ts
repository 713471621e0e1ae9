// The straightforward way, measured beside ours in the same run: split the text
// into lines and fields, read each field with Number, keep one object per row;
// build the series as plain arrays through filterAll.
import type { KalmanFilter } from '../../ui/logviewer/kalman';

export interface PeerRow {
  fields: string[];
  timestamp: number;
  pressure: number;
  accelX: number;
  accelY: number;
  accelZ: number;
  gyroX: number;
  gyroY: number;
  gyroZ: number;
  voltage: number;
  magnitude: number;
  altitude: number;
}

export function peerDecode(text: string): { lines: string[]; rows: PeerRow[] } {
  const lines = text.split('\n');
  const rows: PeerRow[] = [];
  for (const line of lines) {
    const fields = line.split(',');
    if (fields.length !== 11 || fields.some((field) => field === '')) continue;
    rows.push({
      fields,
      timestamp: Number(fields[0]),
      pressure: Number(fields[1]),
      accelX: Number(fields[2]),
      accelY: Number(fields[3]),
      accelZ: Number(fields[4]),
      gyroX: Number(fields[5]),
      gyroY: Number(fields[6]),
      gyroZ: Number(fields[7]),
      voltage: Number(fields[8]),
      magnitude: Number(fields[9]),
      altitude: Number(fields[10]),
    });
  }
  return { lines, rows };
}

const smoothedKeys = ['pressure', 'accelX', 'accelY', 'accelZ', 'gyroX', 'gyroY', 'gyroZ', 'magnitude', 'altitude'] as const;

/** Series as plain arrays from the row objects, each smoothed column through filterAll. */
export function peerSeries(rows: PeerRow[], filter: KalmanFilter): Record<string, number[] | [number, number]> {
  const time = rows.map((row) => row.timestamp / 10000);
  const series: Record<string, number[] | [number, number]> = { time, domain: [time[0], time[time.length - 1]] };
  for (const key of smoothedKeys) {
    series[key] = filter.filterAll(rows.map((row) => row[key] / 100)).map((estimate) => estimate[0]);
  }
  series.voltage = rows.map((row) => row.voltage / 1000);
  return series;
}

/** A column's lowest and highest value in one plain pass: what a chart holding every row does on load to fit its axis. */
export function peerExtremes(values: ArrayLike<number | null>): [number, number] {
  let low = Infinity;
  let high = -Infinity;
  for (let i = 0; i < values.length; i++) {
    const value = values[i];
    if (value === null || !Number.isFinite(value)) continue;
    if (value < low) low = value;
    if (value > high) high = value;
  }
  return [low, high];
}
