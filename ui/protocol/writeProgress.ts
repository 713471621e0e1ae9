// Progress of a long reply: while write_data reads, the host reports the bytes
// received so far as "write-data-progress" events tagged with the call's id.
import { listen } from '../host/backend';

export interface CallOptions {
  // Called with the number of reply bytes received so far.
  onProgress?: (received: number) => void;
  // An abort stops the call: dropped from its port's queue before it starts, or its read stopped by the host.
  signal?: AbortSignal;
  // For an operation whose reply is one text (a log): its text in pieces, in order, while the reply
  // is still being read, each with its characters as bytes (one per character). The result still holds the whole text.
  onText?: (text: string, bytes: Uint8Array) => void;
}

export interface WriteProgressPayload {
  progressId: string;
  received: number;
}

let calls = 0;

// Starts following one call's progress; without a handler there is nothing to follow.
export function followWriteProgress(onProgress: ((received: number) => void) | undefined): { progressId: string; stop: () => void } | null {
  if (!onProgress) return null;
  const progressId = `write-${Date.now().toString(36)}-${++calls}`;
  let stop: () => void;
  try {
    stop = listen<WriteProgressPayload>('write-data-progress', (payload) => {
      if (payload?.progressId === progressId && typeof payload.received === 'number') onProgress(payload.received);
    });
  } catch {
    // Without a host bridge the call itself fails next and reports it; progress is only a courtesy.
    return null;
  }
  return { progressId, stop };
}
