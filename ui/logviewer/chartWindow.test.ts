import { describe, expect, it } from 'vitest';
import { ChartWindow } from './chartWindow';

function ramp(rows: number, value: (i: number) => number): { time: Float64Array; values: Float64Array } {
  const time = new Float64Array(rows);
  const values = new Float64Array(rows);
  for (let i = 0; i < rows; i++) {
    time[i] = i / 100;
    values[i] = value(i);
  }
  return { time, values };
}

describe('points a chart draws for a time window', () => {
  it('draws a window of few points per pixel from the rows themselves, one row beyond each end', () => {
    const { time, values } = ramp(10_000, (i) => i);
    const window = new ChartWindow(time, [values]);
    const [x, y] = window.data(10, 20, 1000);
    expect(x[0]).toBe(9.99);
    expect(x[x.length - 1]).toBe(20.01);
    expect(Array.from(y as Float64Array)).toEqual(Array.from({ length: x.length }, (_, k) => 999 + k));
    expect(window.rowAt(1, 0)).toBe(1000);
  });

  it.each([
    ['a whole long log', 250_000, 2500],
    ['a window of five rows per pixel', 250_000, 50],
  ])('draws %s from bucket extremes, keeping its spikes, at most two points per pixel', (_, rows, seconds) => {
    const { time, values } = ramp(rows, (i) => (i === 4321 ? 500 : i === 7 ? -500 : Math.sin(i / 1000)));
    const window = new ChartWindow(time, [values]);
    const [x, y] = window.data(0, seconds, 1000);
    expect(x.length).toBeLessThanOrEqual(2 * 1000);
    const shown = y as (number | null)[];
    expect(Math.max(...(shown as number[]))).toBe(500);
    expect(Math.min(...(shown as number[]))).toBe(-500);
    expect(Array.from(x).every((t, k) => k === 0 || t >= x[k - 1])).toBe(true);
    // The legend reads the row at the cursor's time, not a bucket's extreme.
    expect(window.rowAt(0, 43.211)).toBe(4321);
  });

  it('leaves a gap where a whole bucket cannot be drawn and ignores single NaN inside a bucket', () => {
    const { time, values } = ramp(100_000, (i) => (i >= 40_000 && i < 60_000 ? NaN : i === 5 ? NaN : 1));
    const [, y] = new ChartWindow(time, [values]).data(0, 1000, 100);
    const shown = y as (number | null)[];
    expect(shown.includes(null)).toBe(true);
    expect(shown[0]).toBe(1);
  });

  it('draws a log whose time runs backwards row by row, as it is', () => {
    const time = new Float64Array([3, 2, 1, 0]);
    const values = new Float64Array([1, 2, 3, 4]);
    const window = new ChartWindow(time, [values]);
    const [x, y] = window.data(0, 3, 10);
    expect(x).toBe(time);
    expect(y).toBe(values);
    expect(window.rowAt(2, 99)).toBe(2);
  });
});
