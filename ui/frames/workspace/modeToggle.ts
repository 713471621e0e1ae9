// Switching the tag between write mode (2, "Edit") and lock mode (3, "Flight").
// The buttons light up from the mode read back, not from the request.
import { get, writable, type Readable } from 'svelte/store';
import * as toasts from '../../components/toasts';
import { interrupts } from '../../workspace/interrupts';
import { sleep } from '../../workspace/helpers';
import { _deviceState } from '../../workspace/stores';
import { deviceCall } from '../../workspace/deviceCall';

export type Mode = 2 | 3;

const announcements: Record<Mode, string> = {
  2: 'Device set to write mode',
  3: 'Device set to lock mode',
};

export async function refreshState(): Promise<void> {
  interrupts.hold('getBattery');
  await sleep(100);
  const flags = interrupts.interrupts;
  if (flags.gettingBattery || flags.gettingConfig || flags.flashingFirmware || flags.gettingData || flags.gettingFile) {
    await sleep(500);
  }
  const result = await deviceCall('/state', 'get');
  interrupts.release('getBattery');
  if (result.success && 'data' in result) _deviceState.set(result.data.state);
}

export class ModeToggle {
  private readonly busyStore = writable<Mode | null>(null);
  // The mode being set while a change runs, else null.
  readonly busy: Readable<Mode | null> = { subscribe: this.busyStore.subscribe };

  async set(mode: Mode): Promise<void> {
    if (Number(get(_deviceState)) === mode || get(this.busyStore) !== null) return;
    this.busyStore.set(mode);
    try {
      interrupts.hold('getBattery');
      if (interrupts.interrupts.gettingBattery) await sleep(500);
      const posted = await deviceCall('/state', 'post', { state: mode });
      await refreshState();
      if (posted.success) toasts.success(announcements[mode]);
    } finally {
      this.busyStore.set(null);
      interrupts.release('getBattery');
    }
  }
}
