import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync } from 'svelte';
import LineChart from './LineChart.svelte';
import { rawValue } from '../testing/boundValue.svelte';
import { render } from '../testing/render';
import { ChartGroup } from '../logviewer/chartGroup';
import { drawnTextLength, readChartLook } from '../logviewer/chartLook';
import type { ChartSpec } from '../logviewer/chartSpecs';
import { ChartWindow } from '../logviewer/chartWindow';

const time = Float64Array.from({ length: 200 }, (_, i) => i / 10);
const wave = (phase: number) => Float64Array.from(time, (t) => Math.sin(t + phase) * 1000);
const acceleration: ChartSpec = {
  options: { title: 'Linear Acceleration', leftTitle: 'Acceleration (m/s²)', bottomTitle: 'Time (s)', domain: [0, 19.9], includeZero: false },
  time,
  series: ['X (m/s²)', 'Y (m/s²)', 'Z (m/s²)'].map((name, i) => ({ name, values: wave(i) })),
};

const frame = () => new Promise((done) => requestAnimationFrame(done));

describe('LineChart', () => {
  it.each([360, 900])('at %i px wide leaves the value axis room for its whole title', async (width) => {
    const target = render(LineChart, { drawing: acceleration, group: new ChartGroup() });
    target.style.width = `${width}px`;
    // The chart follows a new width in the frame after the one that measured it.
    for (let i = 0; i < 4; i++) await frame();
    const chart = target.querySelector<HTMLElement>('.line-chart')!;
    const plot = chart.querySelector<HTMLElement>('.u-over')!.getBoundingClientRect();
    const canvas = chart.querySelector('canvas')!.getBoundingClientRect();
    const box = chart.getBoundingClientRect();
    // The title is drawn along the plot's height, centred on it, on the canvas, inside the chart's box.
    const half = drawnTextLength('Acceleration (m/s²)', readChartLook(chart).font) / 2;
    const middle = plot.top + plot.height / 2;
    expect(middle - half).toBeGreaterThanOrEqual(Math.max(canvas.top, box.top));
    expect(middle + half).toBeLessThanOrEqual(Math.min(canvas.bottom, box.bottom));
    // The legend wraps only in the narrow window; the wide one keeps the chart at its 250 px.
    if (width === 900) expect(chart.getBoundingClientRect().height).toBe(250);
  });
});

describe('LineChart given more rows of the same log', () => {
  afterEach(() => vi.restoreAllMocks());

  // Each row's value is its number, so that the legend tells which row it reads.
  const rows = 20_000;
  const allTimes = Float64Array.from({ length: rows }, (_, i) => i / 100);
  const allValues = Float64Array.from(allTimes, (_, i) => i);
  const drawingOf = (count: number, grows: object | undefined): ChartSpec => ({
    options: { title: 'Altitude', leftTitle: 'Altitude (m)', bottomTitle: 'Time (s)', domain: [0, allTimes[count - 1]], includeZero: false },
    time: allTimes.subarray(0, count),
    series: [{ name: 'Altitude (m)', values: allValues.subarray(0, count) }],
    grows,
  });

  // The row the legend reads with the pointer at `part` of the plot's width.
  function rowUnderPointer(target: HTMLElement, part: number): number {
    const plot = target.querySelector<HTMLElement>('.u-over')!;
    const box = plot.getBoundingClientRect();
    plot.dispatchEvent(new MouseEvent('mousemove', { clientX: box.left + part * box.width, clientY: box.top + box.height / 2, bubbles: true }));
    return Number(target.querySelector('.u-legend .u-series:nth-child(2) .u-value')!.textContent);
  }

  const token = {};
  it.each([
    ['the same token extends its points', token, token, true],
    ['another token builds them anew', {}, {}, false],
    ['no token builds them anew', undefined, undefined, false],
  ])('with %s, showing the whole log as it grows and a zoom as it was', async (_, before, after, inPlace) => {
    const extended = vi.spyOn(ChartWindow.prototype, 'extend');
    const drawing = rawValue(drawingOf(5000, before));
    const group = new ChartGroup();
    const target = render(LineChart, {
      get drawing() {
        return drawing.value;
      },
      group,
    });
    target.style.width = '800px';
    await frame();
    expect(rowUnderPointer(target, 0.999)).toBeGreaterThan(4950);
    expect(rowUnderPointer(target, 0.999)).toBeLessThan(5000);

    // A new window's constructor extends it from no rows; an extended one is the window shown before.
    const shownBefore = extended.mock.contexts.at(-1);
    drawing.value = drawingOf(12_000, before === after ? before : {});
    flushSync();
    expect(extended.mock.contexts.at(-1) === shownBefore).toBe(inPlace);
    expect(rowUnderPointer(target, 0.999)).toBeGreaterThan(11_950);

    group.zoom([10, 20]);
    drawing.value = drawingOf(rows, after);
    flushSync();
    expect(rowUnderPointer(target, 0.5)).toBeCloseTo(1500, -1);
    group.reset();
    expect(rowUnderPointer(target, 0.999)).toBeGreaterThan(19_950);
  });
});
