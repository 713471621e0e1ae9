// Test support for the workspace: a scripted host and a location put back after each test.
import { afterEach } from 'vitest';
import { useBackend, type Backend } from './backend';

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
    openFileDialog: options.openFileDialog ?? (async () => null),
  };
  useBackend(host);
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

// Starts the test at `path` inside the test page; the original address returns afterwards.
export function startAt(path: string): void {
  history.replaceState(null, '', path);
}

const testPageAddress = typeof location === 'undefined' ? '' : location.href;

afterEach(() => {
  useBackend(undefined);
  if (testPageAddress) history.replaceState(null, '', testPageAddress);
});
