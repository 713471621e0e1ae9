// Test support for the workspace: a scripted host and a location put back after each test.
import { afterEach } from 'vitest';
import { useBackend, type Backend } from './backend';

export interface HostCall {
  command: string;
  args: Record<string, unknown>;
}

// Installs a host whose commands answer through `answer`; returns the list of calls made.
export function scriptHost(answer: (call: HostCall) => Promise<unknown>): HostCall[] {
  const calls: HostCall[] = [];
  const host: Backend = {
    invoke: ((command: string, args: Record<string, unknown> = {}) => {
      const call = { command, args };
      calls.push(call);
      return answer(call);
    }) as Backend['invoke'],
    listen: () => () => {},
    openFileDialog: async () => null,
  };
  useBackend(host);
  return calls;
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
