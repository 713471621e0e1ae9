// The one way into the host: commands, events, bytes handed over and the open-file dialog.
// The host injects window.corvane before any page script runs.

export type Unlisten = () => void;

export interface Backend {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(event: string, handler: (payload: T) => void): Unlisten;
  // Bytes a command left for the page, under the name one of its events gave; each is read once.
  handedOver(name: string): Promise<Uint8Array>;
  openFileDialog(options: { title?: string; filters: { name: string; extensions: string[] }[] }): Promise<string | null>;
}

declare global {
  interface Window {
    corvane?: Backend;
  }
}

let backend: Backend | undefined;

// Tests and previews install a scripted backend here.
export function useBackend(replacement: Backend | undefined): void {
  backend = replacement;
}

function current(): Backend {
  const chosen = backend ?? (typeof window === 'undefined' ? undefined : window.corvane);
  if (!chosen) throw new Error('The host bridge is not available');
  return chosen;
}

export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return current().invoke<T>(command, args);
  } catch (error) {
    return Promise.reject(error);
  }
}

export function listen<T = unknown>(event: string, handler: (payload: T) => void): Unlisten {
  return current().listen<T>(event, handler);
}

export function handedOver(name: string): Promise<Uint8Array> {
  try {
    return current().handedOver(name);
  } catch (error) {
    return Promise.reject(error);
  }
}

export function openFileDialog(options: Parameters<Backend['openFileDialog']>[0]): Promise<string | null> {
  return current().openFileDialog(options);
}
