// One visit of a screen: from the moment it is shown until it is left. Work that
// waits for the tag checks `current` before it touches shared state or moves to
// another screen: an answer that comes after the user left, or after another tag
// was picked, belongs to no screen that is still shown.
import { onDestroy } from 'svelte';
import { get } from 'svelte/store';
import { _selectedDevice, type SelectedDevice } from './stores';

export class Visit {
  // The tag selected when the visit began.
  readonly device: SelectedDevice | null = get(_selectedDevice);
  #left = false;

  leave(): void {
    this.#left = true;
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

// The visit of the component being created: it ends when the component is destroyed.
export function screenVisit(): Visit {
  const visit = new Visit();
  onDestroy(() => visit.leave());
  return visit;
}
