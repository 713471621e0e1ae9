// One visit of a screen: from the moment it is shown until it is left. Work that
// waits for the tag checks `current` before it touches shared state or moves to
// another screen: an answer that comes after the user left, or after another tag
// was picked, belongs to no screen that is still shown. A device call made for
// the visit takes its `signal`, so that leaving stops the call instead of letting
// it hold the tag's port until it ends.
import { onDestroy } from 'svelte';
import { get } from 'svelte/store';
import { _selectedDevice, type SelectedDevice } from './stores';

// The visits not yet left.
const liveVisits = new Set<Visit>();

export class Visit {
  // The tag selected when the visit began.
  readonly device: SelectedDevice | null = get(_selectedDevice);
  #left = false;
  readonly #leaving = new AbortController();

  constructor() {
    liveVisits.add(this);
  }

  leave(): void {
    this.#left = true;
    liveVisits.delete(this);
    this.#leaving.abort();
  }

  // Aborts when the visit ends.
  get signal(): AbortSignal {
    return this.#leaving.signal;
  }

  // The tag of the visit is still the selected one (the screen may be gone).
  get sameTag(): boolean {
    return get(_selectedDevice)?.port === this.device?.port;
  }

  // The screen is still shown and its tag is still the selected one.
  get current(): boolean {
    return !this.#left && this.sameTag;
  }
}

// Ends every visit at once: the workspace is being left (Disconnect), and no screen's
// work may keep the tag's port from the commands that leave it.
export function leaveAllVisits(): void {
  for (const visit of [...liveVisits]) visit.leave();
}

// The visit of the component being created: it ends when the component is destroyed.
export function screenVisit(): Visit {
  const visit = new Visit();
  onDestroy(() => visit.leave());
  return visit;
}
