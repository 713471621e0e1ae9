import { describe, expect, it, vi } from 'vitest';
import { withBatteryPaused, type BatteryPause } from './batteryGate';
import { InterruptGate, type InterruptFlag } from './interrupts';

// A gate with the given activities in flight, and a wait that records instead of sleeping.
function setUp(inFlight: InterruptFlag[] = []) {
  const gate = new InterruptGate();
  for (const flag of inFlight) gate.release(flag);
  const waits: number[] = [];
  const wait = async (ms: number) => void waits.push(ms);
  return { gate, waits, wait };
}

describe('running work with the battery poll paused', () => {
  it.each<[string, InterruptFlag[], Omit<BatteryPause, 'gate' | 'wait'>, number[]]>([
    ['no read in flight: no wait', [], { waitMs: 1000 }, []],
    ['a battery read in flight: one wait', ['gettingBattery'], { waitMs: 1000 }, [1000]],
    ['another activity does not count by default', ['gettingConfig'], { waitMs: 500 }, []],
    ['the activities named count', ['gettingConfig'], { waitMs: 500, waitFor: ['gettingBattery', 'gettingConfig'] }, [500]],
    ['a settle comes first, always', [], { settleMs: 100, waitMs: 500 }, [100]],
    ['a settle, then the wait', ['gettingBattery'], { settleMs: 100, waitMs: 500 }, [100, 500]],
  ])('%s', async (_label, inFlight, pause, expectedWaits) => {
    const { gate, waits, wait } = setUp(inFlight);
    const seen: boolean[] = [];
    const answer = await withBatteryPaused({ ...pause, gate, wait }, async () => {
      seen.push(gate.interrupts.getBattery);
      return 'done';
    });
    expect(answer).toBe('done');
    expect(waits).toEqual(expectedWaits);
    expect(seen).toEqual([false]);
    expect(gate.interrupts.getBattery).toBe(true);
  });

  it('releases the poll when the work fails, and passes the failure on', async () => {
    const { gate, wait } = setUp();
    const failing = withBatteryPaused({ waitMs: 0, gate, wait }, async () => {
      throw new Error('Invalid length for name');
    });
    await expect(failing).rejects.toThrow('Invalid length for name');
    expect(gate.interrupts.getBattery).toBe(true);
  });

  it('says on the console that it waits for a battery read', async () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    const { gate, wait } = setUp(['gettingBattery']);
    await withBatteryPaused({ waitMs: 10, gate, wait }, async () => {});
    expect(log).toHaveBeenCalledWith('something is currently getting the battery');
    log.mockRestore();
  });
});
