import { describe, expect, it } from 'vitest';
import LineChart from './LineChart.svelte';
import { render } from '../testing/render';
import { ChartGroup } from '../logviewer/chartGroup';
import { drawnTextLength, readChartLook } from '../logviewer/chartLook';
import type { ChartSpec } from '../logviewer/chartSpecs';

const time = Float64Array.from({ length: 200 }, (_, i) => i / 10);
const wave = (phase: number) => Float64Array.from(time, (t) => Math.sin(t + phase) * 1000);
const acceleration: ChartSpec = {
  options: { title: 'Linear Acceleration', leftTitle: 'Acceleration (m/s^2)', bottomTitle: 'Time (s)', domain: [0, 19.9], includeZero: false },
  time,
  series: ['X (m/s^2)', 'Y (m/s^2)', 'Z (m/s^2)'].map((name, i) => ({ name, values: wave(i) })),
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
    const half = drawnTextLength('Acceleration (m/s^2)', readChartLook(chart).font) / 2;
    const middle = plot.top + plot.height / 2;
    expect(middle - half).toBeGreaterThanOrEqual(Math.max(canvas.top, box.top));
    expect(middle + half).toBeLessThanOrEqual(Math.min(canvas.bottom, box.bottom));
    // The legend wraps only in the narrow window; the wide one keeps the chart at its 250 px.
    if (width === 900) expect(chart.getBoundingClientRect().height).toBe(250);
  });
});
