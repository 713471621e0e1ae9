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

export function dismiss(id: ToastId): void {
  toast.dismiss(id);
}
