import { describe, expect, it } from 'vitest';
import { composeChartImage } from './chartImage';
import { chartLegend, paperLook, renderChart } from './chartRender';
import type { ChartSpec } from './chartSpecs';

const time = Float64Array.from({ length: 2000 }, (_, i) => i / 100);
const altitude: ChartSpec = {
  options: { title: 'Altitude', leftTitle: 'Altitude (m)', bottomTitle: 'Time (s)', domain: [0, 19.99], includeZero: false },
  time,
  series: [{ name: 'Altitude (m)', values: Float64Array.from(time, (t) => 300 * Math.sin(t / 6)) }],
};
const noOverlay = { events: [], selection: null, fit: null };

function rgbOf(colour: string): number[] {
  return colour.match(/\d+/g)!.slice(0, 3).map(Number);
}

// How many pixels of `canvas` are (nearly) `colour`.
function pixelsOf(canvas: HTMLCanvasElement, colour: string, region = { x: 0, y: 0, width: canvas.width, height: canvas.height }): number {
  const [r, g, b] = rgbOf(colour);
  const data = canvas.getContext('2d')!.getImageData(region.x, region.y, region.width, region.height).data;
  let count = 0;
  for (let i = 0; i < data.length; i += 4) if (Math.abs(data[i] - r) + Math.abs(data[i + 1] - g) + Math.abs(data[i + 2] - b) < 30) count++;
  return count;
}

describe('renderChart', () => {
  it('draws the chart on paper at its scale of the screen density, with the series and the markers in the window', async () => {
    const drawing = { window: [2, 12] as const, overlay: { ...noOverlay, events: [{ label: 'Apogee', time: 9.4 }, { label: 'Landing', time: 18 }] }, width: 600, height: 200, scale: 2 };
    const canvas = await renderChart(altitude, drawing);
    expect([canvas.width, canvas.height]).toEqual([1200 * devicePixelRatio, 400 * devicePixelRatio]);
    expect(pixelsOf(canvas, paperLook.background, { x: 0, y: 0, width: 4, height: 4 })).toBe(16);
    // The line runs across the plot: at least one pixel of it in most of its columns.
    expect(pixelsOf(canvas, paperLook.series[0])).toBeGreaterThan(600);
    const markers = pixelsOf(canvas, paperLook.overlay.marker);
    expect(markers).toBeGreaterThan(150);

    // Zoomed to a stretch without an event: no marker is drawn.
    const quiet = await renderChart(altitude, { ...drawing, window: [2, 8] });
    expect(pixelsOf(quiet, paperLook.overlay.marker)).toBe(0);
    expect(document.querySelectorAll('.uplot')).toHaveLength(0);
  });

  it('draws a second flight over the first, each in its own colour family, and names both in the legend', async () => {
    const second = Float64Array.from(time, (t) => 150 * Math.cos(t / 4));
    const compared: ChartSpec = {
      ...altitude,
      series: [{ name: 'Altitude (m) · a.csv', values: altitude.series[0].values }],
      second: { time: time.map((t) => t - 3), series: [{ name: 'Altitude (m) · b.csv', values: second }] },
    };
    expect(chartLegend(compared)).toEqual([
      { name: 'Altitude (m) · a.csv', colour: paperLook.firstFlight[0] },
      { name: 'Altitude (m) · b.csv', colour: paperLook.secondFlight[0] },
    ]);
    const canvas = await renderChart(compared, { window: null, overlay: noOverlay, width: 600, height: 200, scale: 2 });
    expect(pixelsOf(canvas, paperLook.firstFlight[0])).toBeGreaterThan(600);
    expect(pixelsOf(canvas, paperLook.secondFlight[0])).toBeGreaterThan(600);
  });
});

describe('composeChartImage', () => {
  it('stacks the charts under the title with nothing of them left blank', async () => {
    const drawing = { window: null, overlay: noOverlay, width: 500, height: 150, scale: 2 };
    const canvases = await Promise.all([altitude, altitude].map((chart) => renderChart(chart, drawing)));
    const charts = canvases.map((canvas, i) => ({ title: `Chart ${i}`, legend: [{ name: 'Altitude (m)', colour: paperLook.series[0] }], canvas }));
    const image = composeChartImage('1765800000000.csv', [], charts, 2 * devicePixelRatio, paperLook);
    expect(image.width).toBeGreaterThan(canvases[0].width);
    expect(image.height).toBeGreaterThan(2 * canvases[0].height);
    // The lower half holds the second chart's series.
    expect(pixelsOf(image, paperLook.series[0], { x: 0, y: image.height / 2, width: image.width, height: image.height / 2 })).toBeGreaterThan(300);
    expect(pixelsOf(image, paperLook.text)).toBeGreaterThan(100);
  });
});
