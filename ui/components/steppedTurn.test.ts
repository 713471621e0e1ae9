import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { turnInSteps, turnStepMs } from './steppedTurn';

const icon = () => ({ style: { transform: '' } });
const degrees = (element: { style: { transform: string } }) => Number(/^rotate\((\d+)deg\)$/.exec(element.style.transform)?.[1]);

describe('icons turning in steps', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('turns every icon a sixth of a turn per step, in the same step, around the whole turn', () => {
    const first = icon();
    const stopFirst = turnInSteps(first);
    vi.advanceTimersByTime(turnStepMs);
    const second = icon();
    const stopSecond = turnInSteps(second);
    expect(second.style.transform).toBe(first.style.transform);
    const start = degrees(first);
    const seen = [];
    for (let step = 1; step <= 6; step++) {
      vi.advanceTimersByTime(turnStepMs);
      expect(second.style.transform).toBe(first.style.transform);
      seen.push(degrees(first));
    }
    expect(seen).toEqual([1, 2, 3, 4, 5, 6].map((step) => (start + 60 * step) % 360));
    expect(vi.getTimerCount()).toBe(1);
    stopFirst();
    stopSecond();
  });

  it('stands a stopped icon upright and leaves no timer once nothing turns', () => {
    const first = icon();
    const second = icon();
    const stopFirst = turnInSteps(first);
    const stopSecond = turnInSteps(second);
    vi.advanceTimersByTime(turnStepMs);
    stopFirst();
    expect(first.style.transform).toBe('');
    vi.advanceTimersByTime(turnStepMs);
    expect(first.style.transform).toBe('');
    expect(vi.getTimerCount()).toBe(1);
    stopSecond();
    expect(vi.getTimerCount()).toBe(0);
  });
});
