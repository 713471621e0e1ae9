// The one way into the host: commands, events and the open-file dialog.
// The host injects window.corvane before any page script runs.

export type Unlisten = () => void;

export interface Backend {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(event: string, handler: (payload: T) => void): Unlisten;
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

export function openFileDialog(options: Parameters<Backend['openFileDialog']>[0]): Promise<string | null> {
  return current().openFileDialog(options);
}
