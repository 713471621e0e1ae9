import { describe, expect, it } from 'vitest';
import { imageLayout, type ImageChart } from './chartImage';

// Text as wide as 0.6 of its size per character: enough to place legends.
const measure = (text: string, size: number) => text.length * size * 0.6;

const charts: ImageChart[] = [
  { title: 'Altitude', legend: ['Altitude (m)'], canvas: { width: 2000, height: 420 } },
  { title: 'Acceleration', legend: ['X (m/s²)', 'Y (m/s²)', 'Z (m/s²)'], canvas: { width: 2000, height: 420 } },
  { title: 'Gyro', legend: [], canvas: { width: 1800, height: 400 } },
];

describe('imageLayout', () => {
  it('puts the name on top, then each chart under its title and legend, in order, none overlapping', () => {
    const layout = imageLayout('1765800000000.csv', charts, 2, measure);
    expect(layout.title.text).toBe('1765800000000.csv');
    expect(layout.charts.map((chart) => chart.title.text)).toEqual(['Altitude', 'Acceleration', 'Gyro']);
    let below = layout.title.y + layout.title.size;
    layout.charts.forEach((placed, i) => {
      expect(placed.title.y).toBeGreaterThanOrEqual(below);
      for (const entry of placed.legend) expect(entry.y).toBeGreaterThanOrEqual(placed.title.y + placed.title.size);
      const legendEnd = Math.max(placed.title.y + placed.title.size, ...placed.legend.map((entry) => entry.y + entry.size));
      expect(placed.at.y).toBeGreaterThanOrEqual(legendEnd);
      expect(placed.at.x + charts[i].canvas.width).toBeLessThanOrEqual(layout.width);
      below = placed.at.y + charts[i].canvas.height;
    });
    expect(layout.height).toBeGreaterThanOrEqual(below);
    expect(layout.width).toBeGreaterThan(2000);
    expect(layout.charts[1].legend.map((entry) => entry.text)).toEqual(['X (m/s²)', 'Y (m/s²)', 'Z (m/s²)']);
  });

  it('draws text at the density of the charts: twice the density, twice the sizes', () => {
    const at = (density: number) =>
      imageLayout('log', charts.map((chart) => ({ ...chart, canvas: { width: chart.canvas.width * density, height: chart.canvas.height * density } })), density, measure);
    const [one, two] = [at(1), at(2)];
    expect(two.title.size).toBe(2 * one.title.size);
    expect(two.charts[1].legend[0].size).toBe(2 * one.charts[1].legend[0].size);
    expect(two.height).toBeCloseTo(2 * one.height, -1);
  });

  it('wraps a legend that does not fit the width onto more lines, each entry inside the picture', () => {
    const narrow: ImageChart = { title: 'Gyro', legend: ['A long series name one', 'A long series name two', 'A long series name three'], canvas: { width: 300, height: 100 } };
    const layout = imageLayout('log', [narrow], 1, measure);
    const lines = new Set(layout.charts[0].legend.map((entry) => entry.y));
    expect(lines.size).toBeGreaterThan(1);
    for (const entry of layout.charts[0].legend) expect(entry.swatch.x).toBeGreaterThanOrEqual(0);
    expect(layout.charts[0].at.y).toBeGreaterThan(Math.max(...lines));
  });
});
