import { describe, expect, it } from 'vitest';
import { chartKey, type ChartKeyState } from './chartKeys';

// Eleven rows, 0.0 to 1.0 s.
const time = Float64Array.from({ length: 11 }, (_, i) => i / 10);
const whole = [0, 1] as const;
const at = (row: number | null, window: readonly [number, number] = whole): ChartKeyState => ({ time, row, window, whole });

describe('keys of a focused chart', () => {
  it.each([
    ['the first ← shows the row in the middle of the window', 'ArrowLeft', at(null, [0.2, 0.6]), { row: 4, window: [0.2, 0.6] }],
    ['→ moves one row', 'ArrowRight', at(4), { row: 5, window: null }],
    ['← moves one row', 'ArrowLeft', at(4), { row: 3, window: null }],
    ['← stops at the first row', 'ArrowLeft', at(0), { row: 0, window: null }],
    ['→ stops at the last row', 'ArrowRight', at(10), { row: 10, window: null }],
    ['→ past the window takes the window along', 'ArrowRight', at(4, [0.2, 0.4]), { row: 5, window: [0.3, 0.5] }],
    ['← past the window takes the window along', 'ArrowLeft', at(2, [0.2, 0.4]), { row: 1, window: [0.1, 0.3] }],
    ['+ halves the window around the readout', '+', at(2), { row: 2, window: [0.1, 0.6] }],
    ['= (+ without Shift) zooms in too', '=', at(2), { row: 2, window: [0.1, 0.6] }],
    ['+ without a readout zooms around the middle', '+', at(null), { row: null, window: [0.25, 0.75] }],
    ['+ stops at a window of four rows', '+', at(5, [0.4, 0.6]), { row: 5, window: [0.4, 0.6] }],
    ['− doubles the window around the readout', '-', at(5, [0.4, 0.6]), { row: 5, window: [0.3, 0.7] }],
    ['− keeps within the log', '-', at(1, [0, 0.4]), { row: 1, window: [0, 0.7] }],
    ['− that reaches the whole log shows it', '-', at(5, [0.2, 0.8]), { row: 5, window: null }],
    ['0 shows the whole log and keeps the readout', '0', at(5, [0.3, 0.7]), { row: 5, window: null }],
  ])('%s', (_case, key, state, expected) => {
    const result = chartKey(key, state);
    expect(result?.row).toBe(expected.row);
    if (expected.window === null) expect(result?.window).toBeNull();
    else expect(result?.window?.map((t) => Number(t.toFixed(12)))).toEqual(expected.window.map((t) => Number(t.toFixed(12))));
  });

  it('leaves other keys, and a log without rows, to the page', () => {
    expect(chartKey('a', at(3))).toBeNull();
    expect(chartKey('Escape', at(3))).toBeNull();
    expect(chartKey('ArrowRight', { time: new Float64Array(0), row: null, window: [0, 1], whole: [0, 1] })).toBeNull();
  });
});
