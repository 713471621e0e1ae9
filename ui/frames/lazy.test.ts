import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchedOnce, fetchWhenIdle } from './lazy';

describe('fetchedOnce', () => {
  it('fetches on the first use only and hands every later use the same module', async () => {
    const load = vi.fn(async () => ({ default: 'screen' }));
    const fetch = fetchedOnce(load);
    expect(load).not.toHaveBeenCalled();
    expect(await Promise.all([fetch(), fetch()])).toEqual(['screen', 'screen']);
    expect(await fetch()).toBe('screen');
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('passes a failed fetch on and tries again on the next use', async () => {
    const load = vi
      .fn<() => Promise<{ default: string }>>()
      .mockRejectedValueOnce(new Error('Failed to fetch dynamically imported module'))
      .mockResolvedValueOnce({ default: 'screen' });
    const fetch = fetchedOnce(load);
    await expect(fetch()).rejects.toThrow('Failed to fetch dynamically imported module');
    expect(await fetch()).toBe('screen');
    expect(load).toHaveBeenCalledTimes(2);
  });
});

describe('fetchWhenIdle', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  function idleStub() {
    const waiting: (() => void)[] = [];
    vi.stubGlobal('requestIdleCallback', (callback: () => void) => waiting.push(callback));
    vi.stubGlobal('cancelIdleCallback', (handle: number) => (waiting[handle - 1] = () => {}));
    return () => waiting.splice(0).forEach((callback) => callback());
  }

  it('fetches after the delay and an idle moment, not before', async () => {
    vi.useFakeTimers();
    const runIdle = idleStub();
    const fetches = [vi.fn(async () => 1), vi.fn(async () => Promise.reject(new Error('gone')))];
    const mark = vi.spyOn(performance, 'mark');
    fetchWhenIdle(fetches, 1500, 'test:fetched');
    vi.advanceTimersByTime(1499);
    runIdle();
    expect(fetches[0]).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(fetches[0]).not.toHaveBeenCalled();
    runIdle();
    // A failed prefetch is not an unhandled rejection: the screen's own fetch meets it again.
    for (const fetch of fetches) expect(fetch).toHaveBeenCalledTimes(1);
    // Marked once every fetch has settled, the failed one included.
    await vi.waitFor(() => expect(mark).toHaveBeenCalledWith('test:fetched'));
    expect(mark).toHaveBeenCalledTimes(1);
  });

  it('fetches nothing once stopped, before or after the delay', () => {
    vi.useFakeTimers();
    const runIdle = idleStub();
    for (const stopAfterMs of [0, 1500]) {
      const fetch = vi.fn(async () => 1);
      const stop = fetchWhenIdle([fetch], 1500, 'test:stopped');
      vi.advanceTimersByTime(stopAfterMs);
      stop();
      vi.advanceTimersByTime(1500);
      runIdle();
      expect(fetch, `stopped after ${stopAfterMs} ms`).not.toHaveBeenCalled();
    }
  });
});
