import { describe, expect, it } from 'vitest';
import { ChartWindow } from './chartWindow';
import { traceColumns } from './columnPaths';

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

  // A log far longer than the window, zoomed around row `at` where the shape changes (not on a bucket's edge).
  const at = 50_003;
  const pixels = 300;
  const shapes: [string, (i: number) => number, 'rising' | 'falling' | 'spike up' | 'spike down'][] = [
    ['a step down', (i) => (i < at ? 100 : 0), 'falling'],
    ['a step up', (i) => (i < at ? 0 : 100), 'rising'],
    ['a ramp up', (i) => 10 * i, 'rising'],
    ['a ramp down', (i) => -10 * i, 'falling'],
    ['a single spike up', (i) => (i === at ? 100 : 0), 'spike up'],
    ['a single spike down', (i) => (i === at ? -100 : 0), 'spike down'],
  ];
  const rowsPerPixel = [1.5, 2, 3, 5, 8, 20, 100];
  const cases = shapes.flatMap(([name, shape, kind]) => rowsPerPixel.map((perPixel) => [name, perPixel, shape, kind] as const));

  // Whether `values` only rise (or stay), or, for a spike, rise only up to its extreme and fall only
  // after it; each step may go back by up to `slack`.
  function keepsShape(values: number[], kind: (typeof shapes)[number][2], slack = 0): boolean {
    const sign = kind === 'falling' || kind === 'spike down' ? -1 : 1;
    const signed = values.map((value) => sign * value);
    const peak = kind.startsWith('spike') ? signed.indexOf(Math.max(...signed)) : signed.length - 1;
    return signed.every((value, k) => k === 0 || (k <= peak ? value >= signed[k - 1] - slack : value <= signed[k - 1] + slack));
  }

  it.each(cases)('draws %s at %f rows per pixel in the order of the rows', (_, perPixel, shape, kind) => {
    const { time, values } = ramp(100_000, shape);
    const from = time[at - Math.round((perPixel * pixels) / 2)];
    const to = time[at + Math.round((perPixel * pixels) / 2)];
    const [x, y] = new ChartWindow(time, [values]).data(from, to, pixels);
    const shown = Array.from(y as (number | null)[], (value) => value as number);
    expect(shown.includes(null as unknown as number)).toBe(false);
    expect(Array.from(x).every((t, k) => k === 0 || t >= x[k - 1])).toBe(true);
    expect(keepsShape(shown, kind)).toBe(true);
    if (kind === 'spike up') expect(Math.max(...shown)).toBe(100);
    if (kind === 'spike down') expect(Math.min(...shown)).toBe(-100);

    // On screen (values as pixels), from left to right: a column's stroke is drawn at once,
    // a segment between columns from its start to its end. Their ends keep the shape too, give
    // or take the half pixel by which a flat stroke is drawn around its value.
    const drawn: [number, number][] = [];
    let startX = NaN;
    let startY = NaN;
    const sink = {
      moveTo: (px: number, py: number) => ([startX, startY] = [px, py]),
      lineTo: (px: number, py: number) => {
        if (px === startX) drawn.push([Math.min(startY, py), Math.max(startY, py)]);
        else drawn.push([startY, startY], [py, py]);
        [startX, startY] = [px, py];
      },
    };
    const xScale = pixels / (to - from);
    traceColumns(sink, x, shown, 0, x.length - 1, { xOffset: -xScale * from, xScale, yOffset: 0, yScale: 1, firstColumn: 0, lastColumn: pixels - 1 });
    const lows = drawn.map(([low]) => low);
    const highs = drawn.map(([, high]) => high);
    expect(keepsShape(lows, kind, 0.5)).toBe(true);
    expect(keepsShape(highs, kind, 0.5)).toBe(true);
    if (kind === 'spike up') expect(Math.max(...highs)).toBeGreaterThanOrEqual(100);
    if (kind === 'spike down') expect(Math.min(...lows)).toBeLessThanOrEqual(-100);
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
