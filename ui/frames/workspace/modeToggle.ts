// Switching the tag between write mode (2, "Edit") and lock mode (3, "Flight").
// The buttons light up from the mode read back, not from the request.
import { get, writable, type Readable } from 'svelte/store';
import * as toasts from '../../components/toasts';
import { withBatteryPaused } from '../../workspace/batteryGate';
import { _deviceState } from '../../workspace/stores';
import { deviceCall } from '../../workspace/deviceCall';
import type { Visit } from '../../workspace/visit';

export type Mode = 2 | 3;

const announcements: Record<Mode, string> = {
  2: 'Device set to write mode',
  3: 'Device set to lock mode',
};

// Any of these in flight may be on the port: the state read waits for it.
const busyFlags = ['gettingBattery', 'gettingConfig', 'flashingFirmware', 'gettingData', 'gettingFile'] as const;

// The mode of the visit's tag; a reply that comes after the workspace was left is dropped.
export async function refreshState(visit: Visit): Promise<void> {
  const result = await withBatteryPaused({ settleMs: 100, waitMs: 500, waitFor: busyFlags }, async () =>
    visit.current ? deviceCall('/state', 'get') : null,
  );
  if (result !== null && visit.current && result.success && 'data' in result) _deviceState.set(result.data.state);
}

export class ModeToggle {
  private readonly busyStore = writable<Mode | null>(null);
  // The mode being set while a change runs, else null.
  readonly busy: Readable<Mode | null> = { subscribe: this.busyStore.subscribe };

  constructor(private readonly visit: Visit) {}

  async set(mode: Mode): Promise<void> {
    if (Number(get(_deviceState)) === mode || get(this.busyStore) !== null) return;
    this.busyStore.set(mode);
    try {
      await withBatteryPaused({ waitMs: 500 }, async () => {
        if (!this.visit.current) return;
        const posted = await deviceCall('/state', 'post', { state: mode });
        if (!this.visit.current) return;
        await refreshState(this.visit);
        if (posted.success && this.visit.current) toasts.success(announcements[mode]);
      });
    } finally {
      this.busyStore.set(null);
    }
  }
}
