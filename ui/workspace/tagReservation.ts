// A flow that must be alone on the tag's port (a firmware flash: write mode, DFU entry,
// the flashing tool) reserves the tag. While it is reserved the rest of the workspace
// sends the tag nothing: its device calls fail at once, unsent (see tagApi.ts).
import { writable, type Readable } from 'svelte/store';

export interface TagReservation {
  release(): void;
}

export const reservedTagMessage = 'The tag is busy with a firmware update';

let holder: TagReservation | null = null;
const reserved = writable(false);

// Whether a flow has the tag to itself.
export const tagReserved: Readable<boolean> = { subscribe: reserved.subscribe };

// Reserves the tag; answers null when another flow already has it.
export function reserveTag(): TagReservation | null {
  if (holder !== null) return null;
  const reservation: TagReservation = {
    release() {
      if (holder !== reservation) return;
      holder = null;
      reserved.set(false);
    },
  };
  holder = reservation;
  reserved.set(true);
  return reservation;
}

// Whether a call made with `reservation` (or with none) must not be sent now.
export function refusedByReservation(reservation?: TagReservation): boolean {
  return holder !== null && holder !== reservation;
}
