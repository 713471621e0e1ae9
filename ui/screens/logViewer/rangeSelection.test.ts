import { describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import type { LogSeries } from '../../logviewer/logSeries';
import { valueSeries } from '../../logviewer/analysis/logOverview';
import { chartOf, RangeSelection } from './rangeSelection';

// Five rows at 0.1 s; altitude 10·t + `offset`, every other series zero.
function series(offset: number): LogSeries {
  const time = Float64Array.of(0, 0.1, 0.2, 0.3, 0.4);
  const zeros = () => new Float64Array(time.length);
  const log = { time, domain: [0, 0.4] } as unknown as LogSeries;
  for (const name of valueSeries) log[name] = zeros();
  log.altitude = time.map((t) => 10 * t + offset);
  return log;
}

const altitudeRow = (selection: RangeSelection) => get(selection.state).rows.find((cells) => cells[0] === 'Altitude (m)');

describe('a selected time range', () => {
  it('uses the times as shown (four decimals), in either order, and tabulates every series', () => {
    const selection = new RangeSelection();
    selection.useSeries(series(0), false);
    selection.select(0.29996, 0.10004);
    const state = get(selection.state);
    expect(state.range).toEqual([0.1, 0.3]);
    expect(state.heading).toBe('from 0.10 s to 0.30 s (Δt 0.20 s)');
    expect(state.rows.map((cells) => cells[0])).toHaveLength(valueSeries.length);
    // n, Min, its time, Max, its time, Mean: the rows at 0.1, 0.2 and 0.3 s, as the heading says.
    expect(altitudeRow(selection)?.slice(1, 7)).toEqual(['3', '1', '0.10', '3', '0.30', '2']);
    expect(selection.tableText.split('\n')[1].split('\t')[0]).toBe('Series');
  });

  it('follows the values on screen, and empties when they are gone or the selection is cleared', () => {
    const selection = new RangeSelection();
    selection.useSeries(series(0), false);
    selection.select(0, 0.4);
    expect(altitudeRow(selection)?.[6]).toBe('2');
    selection.useSeries(series(100), false);
    expect(altitudeRow(selection)?.[6]).toBe('102');
    selection.clear();
    expect(get(selection.state)).toMatchObject({ range: null, rows: [], fitCurve: null });
    expect(selection.tableText).toBe('');
  });

  it('adds the vertical speed while its chart is shown, leaving out the rows the estimate does not reach', () => {
    const selection = new RangeSelection();
    selection.useSeries(series(0), false);
    selection.select(0, 0.4);
    selection.useSpeed({ time: Float64Array.of(0, 0.1, 0.2, 0.3, 0.4), values: Float64Array.of(NaN, 4, 6, 8, NaN) });
    const speedRow = get(selection.state).rows.find((cells) => cells[0] === 'Vertical speed (m/s)');
    // n, Min, its time, Max, its time, Mean.
    expect(speedRow?.slice(1, 7)).toEqual(['3', '4', '0.10', '8', '0.30', '6']);
    expect(selection.tableText).toContain('Vertical speed (m/s)\t3\t');
    selection.useSpeed(null);
    expect(get(selection.state).rows.map((cells) => cells[0])).not.toContain('Vertical speed (m/s)');
  });

  it('tabulates both flights when two are shown, each row named by its flight, and one again after', () => {
    const selection = new RangeSelection();
    selection.useSeries(series(0), false);
    selection.useCompared({ series: series(50), names: ['first.csv', 'second.csv'] });
    selection.select(0, 0.4);
    const rows = get(selection.state).rows;
    expect(rows).toHaveLength(2 * valueSeries.length);
    const mean = (label: string) => rows.find((cells) => cells[0] === label)?.[6];
    expect([mean('Altitude (m) · first.csv'), mean('Altitude (m) · second.csv')]).toEqual(['2', '52']);
    expect(selection.tableText.split('\n')).toHaveLength(2 * valueSeries.length + 3);
    selection.useCompared(null);
    expect(altitudeRow(selection)?.[6]).toBe('2');
  });

  it('fits the chosen series and draws the curve on its chart; too few rows give the message and no curve', () => {
    const selection = new RangeSelection();
    selection.useSeries(series(0), false);
    selection.select(0, 0.4);
    selection.chooseFit('altitude', 'Linear');
    let state = get(selection.state);
    expect(state.fitRows[0]).toMatchObject({ label: 'a' });
    expect(parseFloat(state.fitRows[0].text)).toBeCloseTo(10, 9);
    expect(state.fitRows[0].text).toMatch(/ m\/s$/);
    expect(state.fitCurve?.chart).toBe('Altitude');
    expect(state.fitCurve?.values[0]).toBeCloseTo(0, 9);

    selection.select(0.2, 0.2);
    state = get(selection.state);
    expect(state.fitCurve).toBeNull();
    expect(state.fitRows[0].text).toMatch(/^Not enough rows/);

    selection.chooseFit('altitude', null);
    expect(get(selection.state).fitRows).toEqual([]);
  });

  it('says whose values it shows, and copies them with the time range and the fit', () => {
    const selection = new RangeSelection();
    selection.useSeries(series(0), true);
    selection.select(0, 0.4);
    expect(get(selection.state).values).toBe('Smoothed values');
    selection.useSeries(series(0), false);
    expect(get(selection.state).values).toBe('Raw values');
    selection.chooseFit('altitude', 'Linear');
    const lines = selection.tableText.trimEnd().split('\n').map((line) => line.split('\t'));
    expect(lines[0]).toEqual(['Raw values from 0.00 s to 0.40 s (Δt 0.40 s)']);
    expect(lines[1][0]).toBe('Series');
    const fitAt = lines.findIndex((cells) => cells[0] === 'Linear fit of Altitude (m)');
    expect(lines[fitAt]).toEqual(['Linear fit of Altitude (m)', 'y = a·t + b']);
    expect(lines.slice(fitAt + 1).map((cells) => cells[0])).toEqual(['a', 'b', 'RMSE', 'r²']);
    expect(parseFloat(lines[fitAt + 1][1])).toBeCloseTo(10, 6);
  });

  it('moves with the first flight\'s times when a second flight shifts them, and back, covering the same rows', () => {
    const selection = new RangeSelection();
    const shifted = (offset: number) => ({ ...series(0), time: series(0).time.map((t) => t - offset) });
    selection.useSeries(series(0), true);
    selection.select(0.1, 0.3);
    selection.chooseFit('altitude', 'Linear');
    const before = get(selection.state);
    selection.useShift(0.2);
    selection.useSeries(shifted(0.2), true);
    const moved = get(selection.state);
    expect(moved.range).toEqual([-0.1, 0.1]);
    expect(moved.heading).toBe('from -0.10 s to 0.10 s (Δt 0.20 s)');
    // n, Min, Max and Mean of the same rows; their times on the moved axis.
    const cells = (state: typeof before) => state.rows.find((row) => row[0] === 'Altitude (m)')!;
    expect([1, 2, 4, 6].map((k) => cells(moved)[k])).toEqual([1, 2, 4, 6].map((k) => cells(before)[k]));
    expect([cells(moved)[3], cells(moved)[5]]).toEqual(['-0.10', '0.10']);
    expect(parseFloat(moved.fitRows[0].text)).toBeCloseTo(parseFloat(before.fitRows[0].text), 9);
    selection.useShift(0);
    selection.useSeries(series(0), true);
    expect(get(selection.state).range).toEqual([0.1, 0.3]);
  });

  it('knows the chart of every series', () => {
    expect(valueSeries.map(chartOf)).toEqual([
      'Altitude',
      'Linear Acceleration',
      'Linear Acceleration',
      'Linear Acceleration',
      'Angular Velocity',
      'Angular Velocity',
      'Angular Velocity',
      'Pressure',
      'Acceleration Magnitude',
      'Battery Voltage',
    ]);
  });
});
