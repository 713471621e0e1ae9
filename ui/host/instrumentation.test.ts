import { describe, expect, it } from 'vitest';
import { keptEventMarks, markEach, marks } from './instrumentation';

describe('counted events on the timeline', () => {
  it('carry their number, and only the latest of them are kept', () => {
    const name = marks.storeListReceived;
    const total = 2 * keptEventMarks + 5;
    for (let i = 0; i < total; i++) markEach(name);
    const kept = performance.getEntriesByName(name) as PerformanceMark[];
    expect(kept.length).toBeGreaterThan(0);
    expect(kept.length).toBeLessThanOrEqual(keptEventMarks);
    expect(kept.map((mark) => (mark.detail as { count: number }).count)).toEqual(
      Array.from({ length: kept.length }, (_, i) => total - kept.length + 1 + i),
    );
  });
});
