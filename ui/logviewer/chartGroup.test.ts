import { describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { ChartGroup, type TimeWindow } from './chartGroup';

describe('the charts of one screen', () => {
  it('shows every chart the window one of them zoomed to, and the whole log again on reset', () => {
    const group = new ChartGroup();
    const seen: TimeWindow[][] = [[], []];
    const leave = seen.map((windows) => group.join({ show: (window) => windows.push(window) }));
    group.zoom([1, 2]);
    group.zoom([1, 2]);
    group.zoom(null);
    expect(seen).toEqual([
      [null, [1, 2], null],
      [null, [1, 2], null],
    ]);
    leave[1]();
    group.zoom([3, 4]);
    expect(seen[1]).toHaveLength(3);
    // A chart that joins later starts at the group's window.
    const late: TimeWindow[] = [];
    group.join({ show: (window) => late.push(window) });
    expect(late).toEqual([[3, 4]]);
  });

  it('says whether it is zoomed, and a reset shows the whole log on every chart', () => {
    const group = new ChartGroup();
    const windows: TimeWindow[] = [];
    group.join({ show: (window) => windows.push(window) });
    expect(get(group.zoomed)).toBe(false);
    group.zoom([5, 6]);
    expect(get(group.zoomed)).toBe(true);
    group.reset();
    expect(get(group.zoomed)).toBe(false);
    expect(windows).toEqual([null, [5, 6], null]);
  });
});
