import { describe, expect, it } from 'vitest';
import { imageLayout, type ImageChart } from './chartImage';

// Text as wide as 0.6 of its size per character: enough to place legends.
const measure = (text: string, size: number) => text.length * size * 0.6;

const entries = (...names: string[]) => names.map((name, i) => ({ name, colour: `rgb(${i}, 0, 0)` }));

const charts: ImageChart[] = [
  { title: 'Altitude', legend: entries('Altitude (m)'), canvas: { width: 2000, height: 420 } },
  { title: 'Acceleration', legend: entries('X (m/s²)', 'Y (m/s²)', 'Z (m/s²)'), canvas: { width: 2000, height: 420 } },
  { title: 'Gyro', legend: [], canvas: { width: 1800, height: 400 } },
];

describe('imageLayout', () => {
  it('puts the name on top, then each chart under its title and legend, in order, none overlapping', () => {
    const layout = imageLayout('1765800000000.csv', [], charts, 2, measure);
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
    expect(layout.charts[1].legend.map((entry) => [entry.text, entry.colour])).toEqual([
      ['X (m/s²)', 'rgb(0, 0, 0)'],
      ['Y (m/s²)', 'rgb(1, 0, 0)'],
      ['Z (m/s²)', 'rgb(2, 0, 0)'],
    ]);
  });

  it('writes the notes under the name and above the charts, a warning in the title\'s large type', () => {
    const layout = imageLayout('log', [{ text: 'Incomplete log: 4.1 MB of 12.9 MB received', warning: true }, { text: 'Raw values' }], charts, 2, measure);
    const [warning, values] = layout.notes;
    expect([warning.text, warning.warning, values.text, values.warning]).toEqual(['Incomplete log: 4.1 MB of 12.9 MB received', true, 'Raw values', false]);
    expect(warning.size).toBe(layout.title.size);
    expect(values.size).toBeLessThan(warning.size);
    expect(warning.y).toBeGreaterThanOrEqual(layout.title.y + layout.title.size);
    expect(values.y).toBeGreaterThanOrEqual(warning.y + warning.size);
    expect(layout.charts[0].title.y).toBeGreaterThanOrEqual(values.y + values.size);
  });

  it('draws text at the density of the charts: twice the density, twice the sizes', () => {
    const at = (density: number) =>
      imageLayout('log', [], charts.map((chart) => ({ ...chart, canvas: { width: chart.canvas.width * density, height: chart.canvas.height * density } })), density, measure);
    const [one, two] = [at(1), at(2)];
    expect(two.title.size).toBe(2 * one.title.size);
    expect(two.charts[1].legend[0].size).toBe(2 * one.charts[1].legend[0].size);
    expect(two.height).toBeCloseTo(2 * one.height, -1);
  });

  it('wraps a legend that does not fit the width onto more lines, each entry inside the picture', () => {
    const narrow: ImageChart = { title: 'Gyro', legend: entries('A long series name one', 'A long series name two', 'A long series name three'), canvas: { width: 300, height: 100 } };
    const layout = imageLayout('log', [], [narrow], 1, measure);
    const lines = new Set(layout.charts[0].legend.map((entry) => entry.y));
    expect(lines.size).toBeGreaterThan(1);
    for (const entry of layout.charts[0].legend) expect(entry.swatch.x).toBeGreaterThanOrEqual(0);
    expect(layout.charts[0].at.y).toBeGreaterThan(Math.max(...lines));
  });
});
