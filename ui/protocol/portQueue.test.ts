import { afterEach, describe, expect, it } from 'vitest';
import { usePortSource } from './choosePort';
import { deviceApi } from './deviceApi';
import { PortQueue } from './portQueue';
import { scriptHost, scriptWriteData } from '../testing/scriptedHost';

// A host whose write_data answers only when the test says so, and which refuses
// a port that is already open, as the real host does.
function heldHost() {
  const open = new Set<string>();
  const waiting: { port: string; data: string; answer: (text: string) => void }[] = [];
  const calls = scriptWriteData(({ port, data }) => {
    if (open.has(port)) throw 'Device or resource busy';
    open.add(port);
    return new Promise<string>((resolve) => {
      waiting.push({ port, data, answer: (text) => (open.delete(port), resolve(text)) });
    });
  });
  return { calls, waiting };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

let selectedPort: string | null = null;
usePortSource(() => selectedPort);
afterEach(() => (selectedPort = null));

describe('device exchanges per port', () => {
  it('runs calls to one port one after another in call order, and other ports beside them', async () => {
    const { calls, waiting } = heldHost();
    const first = deviceApi.call('/state', 'post', { state: 2 }, 'A');
    const second = deviceApi.call('/state', 'post', { state: 3 }, 'A');
    const elsewhere = deviceApi.call('/cpr', 'get', {}, 'B');
    await settle();
    expect(calls.map((call) => [call.port, call.data])).toEqual([
      ['A', 'cd 07 01 02'],
      ['B', 'cd 05 00'],
    ]);
    waiting[0].answer('CD1A00');
    await expect(first).resolves.toEqual({ success: true, message: null });
    await settle();
    expect(calls.map((call) => call.data)).toEqual(['cd 07 01 02', 'cd 05 00', 'cd 07 01 03']);
    waiting[2].answer('CD1A00');
    waiting[1].answer('');
    await expect(second).resolves.toEqual({ success: true, message: null });
    await expect(elsewhere).resolves.toEqual({ success: false, message: null });
  });

  it('takes the port as the call starts, even when the exchange waits its turn', async () => {
    const { calls, waiting } = heldHost();
    selectedPort = 'A';
    void deviceApi.call('/bat', 'get');
    void deviceApi.call('/state', 'post', { state: 3 });
    selectedPort = null;
    await settle();
    waiting[0].answer('');
    await settle();
    expect(calls.map((call) => [call.port, call.data])).toEqual([
      ['A', 'cd 08 00'],
      ['A', 'cd 07 01 03'],
    ]);
  });

  it('lets the next exchange run after one that failed, and forgets idle ports', async () => {
    const queue = new PortQueue();
    const failed = queue.run('A', () => Promise.reject(new Error('gone')));
    const next = queue.run('A', async () => 'ran');
    await expect(failed).rejects.toThrow('gone');
    await expect(next).resolves.toBe('ran');
    await settle();
    expect(queue.busyPorts).toBe(0);
  });
});

describe('stopping a call its caller left', () => {
  // A host that also records cancel_write, answering write_data only when told.
  function cancellableHost() {
    const writes: { args: Record<string, unknown>; answer: (reply: unknown) => void; fail: (text: string) => void }[] = [];
    const cancels: unknown[] = [];
    scriptHost(({ command, args }) => {
      if (command === 'cancel_write') {
        cancels.push(args.cancelId);
        const running = writes.find((write) => write.args.cancelId === args.cancelId);
        running?.fail('Cancelled');
        return Promise.resolve(running !== undefined);
      }
      return new Promise((resolve, reject) => writes.push({ args, answer: resolve, fail: reject }));
    });
    return { writes, cancels };
  }

  // Each case uses a port of its own: the queue is shared by the whole module.
  it('asks the host to stop a running read and answers "Cancelled"', async () => {
    const { writes, cancels } = cancellableHost();
    const leaving = new AbortController();
    const reading = deviceApi.call('/record', 'get', { filename: 'A.csv' }, 'C1', 100, { signal: leaving.signal });
    await settle();
    expect(writes).toHaveLength(1);
    const cancelId = writes[0].args.cancelId;
    expect(typeof cancelId === 'string' && cancelId.length > 0 && cancelId.length <= 64).toBe(true);
    leaving.abort();
    await expect(reading).resolves.toEqual({ success: false, message: 'Cancelled' });
    expect(cancels).toEqual([cancelId]);
  });

  it('drops a call aborted while it waits its turn: it never reaches the host, and the next one moves up', async () => {
    const { writes } = cancellableHost();
    const leaving = new AbortController();
    const first = deviceApi.call('/state', 'get', {}, 'C2');
    const dropped = deviceApi.call('/record', 'get', { filename: 'A.csv' }, 'C2', 100, { signal: leaving.signal });
    const third = deviceApi.call('/bat', 'get', {}, 'C2');
    await settle();
    leaving.abort();
    await expect(dropped).resolves.toEqual({ success: false, message: 'Cancelled' });
    writes[0].answer('CD1A0102');
    await first;
    await settle();
    expect(writes.map((write) => write.args.data)).toEqual(['cd 06 00', 'cd 08 00']);
    writes[1].answer('');
    await third;
  });

  it('sends nothing for a call whose caller has already left', async () => {
    const { writes } = cancellableHost();
    const left = new AbortController();
    left.abort();
    await expect(deviceApi.call('/store-meta', 'get', {}, 'C3', 100, { signal: left.signal })).resolves.toEqual({ success: false, message: 'Cancelled' });
    expect(writes).toEqual([]);
  });
});
