import { describe, expect, it } from 'vitest';
import { marks, markWhenPainted } from './instrumentation';

const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

describe('a step marked once painted', () => {
  it('is marked in the frame after the next one, with its detail', async () => {
    performance.clearMarks(marks.logPainted);
    markWhenPainted(marks.logPainted, { rows: 12 });
    await frame();
    expect(performance.getEntriesByName(marks.logPainted)).toHaveLength(0);
    await frame();
    await frame();
    const [mark] = performance.getEntriesByName(marks.logPainted) as PerformanceMark[];
    expect(mark.detail).toEqual({ rows: 12 });
  });

  it('is not marked once dropped', async () => {
    performance.clearMarks(marks.logArrivingPainted);
    const drop = markWhenPainted(marks.logArrivingPainted);
    await frame();
    drop();
    await frame();
    await frame();
    expect(performance.getEntriesByName(marks.logArrivingPainted)).toHaveLength(0);
  });
});
