// The workspace's battery poll and clock. Both run while the frame is shown.
import { writable, type Readable } from 'svelte/store';
import { interrupts } from '../../workspace/interrupts';
import { sleep } from '../../workspace/helpers';
import { deviceCall } from '../../workspace/deviceCall';
import { BATTERY_POLL_MS, CLOCK_TICK_MS, MISSED_READS_LIMIT } from './status';

export interface BatteryReading {
  level: number; // thousandths of a volt
  at: number; // ms since 1970; 0 before the first good reading
}

export class BatteryWatch {
  private readonly readingStore = writable<BatteryReading>({ level: 0, at: 0 });
  private readonly nowStore = writable(Date.now());
  readonly reading: Readable<BatteryReading> = { subscribe: this.readingStore.subscribe };
  readonly now: Readable<number> = { subscribe: this.nowStore.subscribe };
  private readonly answeringStore = writable(true);
  // False after MISSED_READS_LIMIT reads in a row went unanswered, until one is answered again.
  readonly answering: Readable<boolean> = { subscribe: this.answeringStore.subscribe };
  private running = false;
  private missedReads = 0;

  // Starts the poll (its first cycle at once) and the clock; the returned function ends both.
  start(): () => void {
    this.running = true;
    interrupts.release('gettingBattery');
    void this.poll();
    const clock = setInterval(() => this.nowStore.set(Date.now()), CLOCK_TICK_MS);
    return () => {
      this.running = false;
      clearInterval(clock);
      interrupts.hold('gettingBattery');
    };
  }

  private async poll(): Promise<void> {
    while (this.running) {
      if (interrupts.interrupts.getBattery) {
        interrupts.release('gettingBattery');
        const result = await deviceCall('/bat', 'get');
        if (this.running) this.note(result.success && 'data' in result ? Number(result.data.batteryLevel) : null);
      }
      interrupts.hold('gettingBattery');
      await sleep(BATTERY_POLL_MS);
    }
  }

  // A reading in thousandths of a volt, or null for a read that brought none.
  private note(level: number | null): void {
    if (level === null) {
      this.missedReads++;
      if (this.missedReads === MISSED_READS_LIMIT) this.answeringStore.set(false);
      return;
    }
    this.missedReads = 0;
    this.answeringStore.set(true);
    this.readingStore.set({ level, at: Date.now() });
  }
}
