import { get, writable, type Readable } from 'svelte/store';
import { reserveTag, type TagReservation } from '../../workspace/tagReservation';

export type FlashFlow = 'confirmed' | 'forced';

// The flow that is flashing, for the whole UI layer. It outlives a visit of the page, so
// leaving the page and coming back while the host still flashes cannot start a second flow.
const running = writable<FlashFlow | null>(null);

export const runningFlash: Readable<FlashFlow | null> = { subscribe: running.subscribe };

export interface FlashClaim {
  // The flow's own device calls go out with this; everyone else's are refused until the release.
  readonly tag: TagReservation;
  release(): void;
}

// Claims the one flash for `flow`, with the tag to itself; answers null when a flow already runs.
export function claimFlash(flow: FlashFlow): FlashClaim | null {
  if (get(running) !== null) return null;
  const tag = reserveTag();
  if (!tag) return null;
  running.set(flow);
  let released = false;
  return {
    tag,
    release() {
      if (released) return;
      released = true;
      tag.release();
      running.set(null);
    },
  };
}
