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

describe('gaps where a value cannot be drawn', () => {
  const values = Float64Array.from([1, NaN, 3, Infinity, -Infinity, 6]);
  const gaps = [1, null, 3, null, null, 6];

  it.each([
    ['a short log in time order', [0, 1, 2, 3, 4, 5]],
    ['a log whose time runs backwards', [5, 4, 3, 2, 1, 0]],
  ])('draws %s whole, with null where a value is NaN or infinite', (_, times) => {
    const window = new ChartWindow(Float64Array.from(times), [values]);
    const [, y] = window.data(0, 5, 100);
    expect(y).toEqual(gaps);
    // Asked again, the same columns.
    expect(window.data(0, 5, 100)[1]).toBe(y);
  });

  it('draws the rows of a zoomed window with null where a value is NaN or infinite', () => {
    const { time, values: long } = ramp(1000, (i) => i);
    long.set(values);
    const [x, y] = new ChartWindow(time, [long]).data(0, 0.04, 100);
    expect(Array.from(x)).toEqual([0, 0.01, 0.02, 0.03, 0.04, 0.05]);
    expect(y).toEqual(gaps);
  });
});

describe('a window that grows with its log', () => {
  // A log in time order with values here and there that cannot be drawn: a NaN, an infinite value,
  // and a whole bucket of NaN. Cut at various row counts, it stands for the rows so far.
  const rows = 5000;
  function log(): { time: Float64Array; columns: Float64Array[] } {
    const { time, values: wave } = ramp(rows, (i) => Math.sin(i / 37) + ((i * 7919) % 13) / 10);
    const { values: steps } = ramp(rows, (i) => Math.floor(i / 300) * (i % 2 ? 1 : -1));
    wave[10] = -Infinity;
    wave[2501] = NaN;
    wave[4003] = Infinity;
    steps.fill(NaN, 1600, 1616);
    return { time, columns: [wave, steps] };
  }

  // Windows that go through every level of the pyramid, the rows themselves, the first buckets and the last.
  const windows: [from: number, to: number, pixels: number][] = [
    ...[10, 40, 100, 300, 1000, 3000].map((pixels): [number, number, number] => [0, 50, pixels]),
    [0, 3, 20],
    [20.03, 31.7, 50],
    [20.03, 31.7, 600],
    [45, 60, 30],
    [-5, -1, 10],
  ];

  function expectSameAsFresh(grown: ChartWindow, time: Float64Array, columns: Float64Array[]): void {
    const fresh = new ChartWindow(time, columns);
    expect(grown.rows).toBe(fresh.rows);
    expect(grown.sorted).toBe(fresh.sorted);
    for (const [from, to, pixels] of windows) {
      expect(grown.data(from, to, pixels)).toEqual(fresh.data(from, to, pixels));
      expect(grown.rowAt(1, from + 0.013)).toBe(fresh.rowAt(1, from + 0.013));
    }
    for (const t of [-1, 0, 0.004, 0.006, 12.345, 25.01, 49.99, 60]) expect(grown.nearestRow(t)).toBe(fresh.nearestRow(t));
  }

  const oneByOne = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);
  const streamed = Array.from({ length: 31 }, (_, i) => Math.min(rows, i * 167));
  const cuts: [string, number[]][] = [
    ['one row at a time where the first, second and third levels begin', [...oneByOne(0, 40), ...oneByOne(505, 530), ...oneByOne(1017, 1035)]],
    ['inside buckets and at their edges, where levels are added', [3, 8, 9, 15, 16, 17, 24, 100, 129, 512, 513, 520, 1025, 1601, 1610, 2600, 4999, 5000]],
    ['from too few rows for buckets to many at once', [16, 5000]],
    ['in the steps of a log that streams in', streamed],
    ['with no new rows between', [700, 700, 5000, 5000]],
  ];
  const forms: [string, (whole: Float64Array, rows: number) => Float64Array][] = [
    ['new arrays', (whole, count) => whole.slice(0, count)],
    ['longer views of one buffer', (whole, count) => whole.subarray(0, count)],
  ];
  const cases = cuts.flatMap(([name, counts]) => forms.map(([form, cut]) => [name, form, counts, cut] as const));

  it.each(cases)('grown %s, as %s, draws what a window built at once draws', (_, _form, counts, cut) => {
    const { time, columns } = log();
    const at = (count: number) => ({ time: cut(time, count), columns: columns.map((column) => cut(column, count)) });
    const first = at(counts[0]);
    const grown = new ChartWindow(first.time, first.columns);
    expectSameAsFresh(grown, first.time, first.columns);
    for (const count of counts.slice(1)) {
      const next = at(count);
      grown.extend(next.time, next.columns);
      expectSameAsFresh(grown, next.time, next.columns);
    }
  });

  it.each([
    ['runs backwards', (time: Float64Array) => (time[3000] = time[2999] - 1)],
    ['is not a number', (time: Float64Array) => (time[3000] = NaN)],
  ])('is drawn row by row from the step on whose time %s, as a window built at once', (_, spoil) => {
    const { time, columns } = log();
    spoil(time);
    const grown = new ChartWindow(time.subarray(0, 1000), columns.map((column) => column.subarray(0, 1000)));
    const sorted: boolean[] = [];
    for (const count of [2999, 3000, 3001, 4000, 5000]) {
      const next = { time: time.slice(0, count), columns: columns.map((column) => column.slice(0, count)) };
      grown.extend(next.time, next.columns);
      expectSameAsFresh(grown, next.time, next.columns);
      sorted.push(grown.sorted);
    }
    expect(sorted).toEqual([true, true, false, false, false]);
    // Drawn whole, with the gaps of the rows that came last too.
    const [x, , steps] = grown.data(0, 50, 100);
    expect(x).toHaveLength(rows);
    expect(steps[1605]).toBeNull();
  });

  it('refuses fewer rows or other series: only rows are ever added', () => {
    const { time, columns } = log();
    const window = new ChartWindow(time.subarray(0, 100), columns);
    expect(() => window.extend(time.subarray(0, 50), columns)).toThrow('A chart cannot grow from 100 rows to 50');
    expect(() => window.extend(time, columns.slice(0, 1))).toThrow('A chart of 2 series cannot grow into one of 1');
  });
});
