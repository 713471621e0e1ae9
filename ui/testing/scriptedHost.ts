// The one scripted host for UI tests and benchmarks: commands answer through a script, events
// can be sent as the host's event channel does, and the backend and location are put back after
// each test.
import { afterEach } from 'vitest';
import { useBackend, type Backend } from '../host/backend';

export interface HostCall {
  command: string;
  args: Record<string, unknown>;
}

export interface ScriptOptions {
  // What the open-file dialog answers; by default the user cancels.
  openFileDialog?: Backend['openFileDialog'];
}

type EventHandler = (payload: unknown) => void;
let eventHandlers = new Map<string, Set<EventHandler>>();
// Bytes left for the page, as the host's handoff keeps them: each read once.
const handoff = new Map<string, Uint8Array>();
let handoffNames = 0;

// Installs a host whose commands answer through `answer`; returns the list of calls made.
export function scriptHost(answer: (call: HostCall) => Promise<unknown>, options: ScriptOptions = {}): HostCall[] {
  const calls: HostCall[] = [];
  const handlers = new Map<string, Set<EventHandler>>();
  eventHandlers = handlers;
  const host: Backend = {
    invoke: ((command: string, args: Record<string, unknown> = {}) => {
      const call = { command, args };
      calls.push(call);
      return answer(call);
    }) as Backend['invoke'],
    listen: ((event: string, handler: EventHandler) => {
      const entry: EventHandler = (payload) => handler(payload);
      if (!handlers.has(event)) handlers.set(event, new Set());
      handlers.get(event)!.add(entry);
      return () => void handlers.get(event)?.delete(entry);
    }) as Backend['listen'],
    handedOver: async (name) => {
      const bytes = handoff.get(name);
      if (!bytes) throw new Error(`The host had no bytes under ${name}`);
      handoff.delete(name);
      return bytes;
    },
    openFileDialog: options.openFileDialog ?? (async () => null),
  };
  useBackend(host);
  return calls;
}

export interface WriteDataArgs {
  port: string;
  timeout: number;
  data: string;
}

// A host that knows only write_data, answered by `answer`; returns the write_data calls made.
export function scriptWriteData(answer: (args: WriteDataArgs) => unknown): WriteDataArgs[] {
  const calls: WriteDataArgs[] = [];
  scriptHost(async ({ command, args }) => {
    if (command !== 'write_data') throw `command ${command} not found`;
    const writeArgs = args as unknown as WriteDataArgs;
    calls.push(writeArgs);
    return answer(writeArgs);
  });
  return calls;
}

// Sends a host event to the listeners of the last scripted host, as the host's event channel does.
export function emitHostEvent(event: string, payload: unknown): void {
  for (const handler of [...(eventHandlers.get(event) ?? [])]) handler(payload);
}

// How many listeners the last scripted host has for `event`.
export function hostListenerCount(event: string): number {
  return eventHandlers.get(event)?.size ?? 0;
}

const upperPairs = Array.from({ length: 256 }, (_, byte) => byte.toString(16).toUpperCase().padStart(2, '0'));

// Reply text for the given bytes, uppercase as the host writes it.
export function replyText(bytes: ArrayLike<number>): string {
  const pairs = new Array<string>(bytes.length);
  for (let i = 0; i < bytes.length; i++) pairs[i] = upperPairs[bytes[i]];
  return pairs.join('');
}

// Starts the test at `path` inside the test page; the original address returns afterwards.
export function startAt(path: string): void {
  history.replaceState(null, '', path);
}

const testPageAddress = typeof location === 'undefined' ? '' : location.href;

afterEach(() => {
  useBackend(undefined);
  handoff.clear();
  if (testPageAddress) history.replaceState(null, '', testPageAddress);
});

// A "write-data-chunk" event's payload for these reply bytes, left for the page as the host leaves them.
export function chunkPayload(streamId: string, seq: number, bytes: Uint8Array): { streamId: string; seq: number; bytes: number; handoff: string } {
  const name = `chunk-${++handoffNames}`;
  handoff.set(name, bytes.slice());
  return { streamId, seq, bytes: bytes.length, handoff: name };
}

// The host's side of a streamed write_data call (one with a streamId): the reply's bytes
// go as "write-data-chunk" events of `pieceBytes` each (cut anywhere in a packet), and the
// call answers the count of bytes and chunks. Chunks go without waiting for acknowledgements.
export async function streamedReply(streamId: string, reply: string, pieceBytes = 100, firstSeq = 0): Promise<{ streamed: number; chunks: number }> {
  const bytes = new Uint8Array(reply.length / 2);
  for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(reply.slice(2 * i, 2 * i + 2), 16);
  let chunks = firstSeq;
  for (let at = 0; at < bytes.length; at += pieceBytes) {
    emitHostEvent('write-data-chunk', chunkPayload(streamId, chunks++, bytes.subarray(at, at + pieceBytes)));
    // The page reads each chunk as it comes; a host sends the next one later.
    await Promise.resolve();
  }
  return { streamed: bytes.length, chunks };
}
