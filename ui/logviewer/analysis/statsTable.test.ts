import { describe, expect, it } from 'vitest';
import { rangeStats } from './rangeStats';
import { selectionHeading, shownTime, statsTableText } from './statsTable';

describe('statsTableText', () => {
  it('gives a header row and one tab-separated line per series, a dash where a value does not exist', () => {
    const time = Float64Array.from([10.52, 10.53, 10.54]);
    const stats = rangeStats(
      time,
      [
        { name: 'altitude', values: Float64Array.from([312.41, 312.45, 312.4]) },
        { name: 'voltage', values: Float64Array.from([NaN, 3.912, NaN]) },
      ],
      10.52,
      10.54,
    );
    expect(statsTableText(stats).split('\n').map((line) => line.split('\t'))).toEqual([
      ['Series', 'n', 'Min', 'Min at (s)', 'Max', 'Max at (s)', 'Mean', 'SD', 'Peak to peak', 'RMS', 'Slope', 'Integral'],
      ['Altitude (m)', '3', '312.4', '10.54', '312.45', '10.53', '312.42', '0.0264575', '0.05', '312.42', '-0.5', '6.24855'],
      ['Battery voltage (V)', '1', '3.912', '10.53', '3.912', '10.53', '3.912', '—', '0', '3.912', '—', '0'],
      [''],
    ]);
  });
});

describe('selection texts', () => {
  it.each([
    [10.52, 12, 'from 10.52 s to 12.00 s (Δt 1.48 s)'],
    [100000.1234, 100000.5, 'from 100000.1234 s to 100000.50 s (Δt 0.3766 s)'],
  ])('heads the selection %s to %s as "%s"', (from, to, text) => {
    expect(selectionHeading(from, to)).toBe(text);
  });

  it('rounds a time to what the heading shows', () => {
    expect(shownTime(10.523456)).toBe(10.5235);
  });
});
