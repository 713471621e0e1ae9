import { describe, expect, it } from 'vitest';
import { buildChartSpecs } from './chartSpecs';
import type { LogSeries } from './logSeries';

const time = Float64Array.from([0, 0.01, 0.02]);
const column = (k: number) => Float64Array.from([k, NaN, Infinity]);
const series: LogSeries = {
  time,
  domain: [0, 0.02],
  pressure: column(1),
  accelX: column(2),
  accelY: column(3),
  accelZ: column(4),
  gyroX: column(5),
  gyroY: column(6),
  gyroZ: column(7),
  voltage: column(8),
  magnitude: column(9),
  altitude: column(10),
};

describe('the charts of a log', () => {
  it('say on their axis that the acceleration readings include gravity, and spell the unit m/s²', () => {
    const accelerations = buildChartSpecs(series).filter((chart) => /Acceleration/.test(chart.options.title));
    expect(accelerations.map((chart) => [chart.options.title, chart.options.leftTitle, chart.series.map((one) => one.name)])).toEqual([
      ['Linear Acceleration', 'Acceleration + g (m/s²)', ['X (m/s²)', 'Y (m/s²)', 'Z (m/s²)']],
      ['Acceleration Magnitude', 'Acceleration + g (m/s²)', ['Linear (m/s²)']],
    ]);
  });

  it("draw the series' own columns, values that cannot be drawn included, so that a growing log's charts can grow", () => {
    const charts = buildChartSpecs(series);
    expect(charts.map((chart) => chart.options.title)).toEqual(['Altitude', 'Linear Acceleration', 'Angular Velocity', 'Pressure', 'Acceleration Magnitude', 'Battery Voltage']);
    expect(charts.every((chart) => chart.time === time)).toBe(true);
    const drawn = charts.flatMap((chart) => chart.series.map((one) => one.values));
    const own = [series.altitude, series.accelX, series.accelY, series.accelZ, series.gyroX, series.gyroY, series.gyroZ, series.pressure, series.magnitude, series.voltage];
    expect(drawn).toHaveLength(own.length);
    drawn.forEach((values, i) => expect(values).toBe(own[i]));
  });

  it.each([
    ['a log still arriving carries its token on every chart', {}],
    ['a log drawn once carries none', undefined],
  ])('%s', (_, token) => {
    expect(buildChartSpecs(series, token).every((chart) => chart.grows === token)).toBe(true);
  });
});
