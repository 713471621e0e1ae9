// The toast conventions of every page, over svelte-sonner. The toast area itself
// (bottom centre, rich colours, 4 s, three visible) is placed by the RootFrame.
import { toast } from 'svelte-sonner';

export type ToastId = string | number;

export function success(text: string): void {
  toast.success(text);
}

export function error(text: string): void {
  toast.error(text);
}

// A loading toast closes by itself after the usual 4 s unless dismissed earlier.
export function loading(text: string): ToastId {
  return toast.loading(text);
}

// A loading toast for work whose end is awaited: it stays until `settle` turns it into the outcome.
export function pending(text: string): ToastId {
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
