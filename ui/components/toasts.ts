// The toast conventions of every page, over svelte-sonner. The toast area itself
// (bottom centre, rich colours, 4 s, three visible) is placed by the RootFrame.
import { toast } from 'svelte-sonner';
import { writable, type Readable } from 'svelte/store';

export type ToastId = string | number;

const raised = writable(false);
// Set by the first toast. The RootFrame fetches the toast area apart from the first screen, in good
// time when the page is idle, and at once when a toast comes first: that toast shows when it is there.
export const toastRaised: Readable<boolean> = { subscribe: raised.subscribe };

export function success(text: string): void {
  raised.set(true);
  toast.success(text);
}

export function error(text: string): void {
  raised.set(true);
  toast.error(text);
}

// A loading toast closes by itself after the usual 4 s unless dismissed earlier.
export function loading(text: string): ToastId {
  raised.set(true);
  return toast.loading(text);
}

// A loading toast for work whose end is awaited: it stays until `settle` turns it into the outcome.
export function pending(text: string): ToastId {
  raised.set(true);
  return toast.loading(text, { duration: Number.POSITIVE_INFINITY });
}

// Turns a pending toast into the work's outcome, in place; it then closes after the usual time.
export function settle(id: ToastId, outcome: 'success' | 'error', text: string): void {
  // An undefined duration gives the toast area's own again, in place of the pending toast's endless one.
  const replacing = { id, duration: undefined };
  if (outcome === 'success') toast.success(text, replacing);
  else toast.error(text, replacing);
}

export function dismiss(id: ToastId): void {
  toast.dismiss(id);
}
