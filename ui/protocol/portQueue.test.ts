import { afterEach, describe, expect, it } from 'vitest';
import { usePortSource } from './choosePort';
import { deviceApi } from './deviceApi';
import { PortQueue } from './portQueue';
import { scriptWriteData } from '../testing/scriptedHost';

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
