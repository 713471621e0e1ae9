import { get, writable, type Readable } from 'svelte/store';

export type FlashFlow = 'confirmed' | 'forced';

// The flow that is flashing, for the whole UI layer. It outlives a visit of the page, so
// leaving the page and coming back while the host still flashes cannot start a second flow.
const running = writable<FlashFlow | null>(null);

export const runningFlash: Readable<FlashFlow | null> = { subscribe: running.subscribe };

// Claims the one flash for `flow`; answers the release, or null when a flow already runs.
export function claimFlash(flow: FlashFlow): (() => void) | null {
  if (get(running) !== null) return null;
  running.set(flow);
  let released = false;
  return () => {
    if (released) return;
    released = true;
    running.set(null);
  };
}
