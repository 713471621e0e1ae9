// The one way a screen keeps the workspace's battery poll off the serial port
// while it talks to the tag: hold `getBattery`, wait once if a battery read is
// already on the line, do the work, and release `getBattery` on every path.
import { sleep } from './helpers';
import { interrupts, type InterruptFlag, type InterruptGate } from './interrupts';

export interface BatteryPause {
  // Waited once when one of `waitFor` is set: a fixed time for a read in flight to end.
  waitMs: number;
  // Waited before the flags are looked at, for a read that may be about to start.
  settleMs?: number;
  // The activities that make it wait; a battery read in flight by default.
  waitFor?: readonly InterruptFlag[];
  gate?: InterruptGate;
  wait?: (ms: number) => Promise<void>;
}

export async function withBatteryPaused<T>(pause: BatteryPause, work: () => Promise<T>): Promise<T> {
  const { waitMs, settleMs = 0, waitFor = ['gettingBattery'], gate = interrupts, wait = sleep } = pause;
  gate.hold('getBattery');
  try {
    if (settleMs > 0) await wait(settleMs);
    if (waitFor.some((flag) => gate.interrupts[flag])) {
      console.log('something is currently getting the battery');
      await wait(waitMs);
    }
    return await work();
  } finally {
    gate.release('getBattery');
  }
}
