import { beforeEach, describe, expect, it, vi } from 'vitest';
import { get, type Writable } from 'svelte/store';

// Each test gets the stores as a fresh start of the UI has them.
let stores: typeof import('./stores');
let deviceApi: typeof import('../protocol/deviceApi').deviceApi;
let backend: typeof import('../host/backend');
beforeEach(async () => {
  vi.resetModules();
  stores = await import('./stores');
  deviceApi = (await import('../protocol/deviceApi')).deviceApi;
  backend = await import('../host/backend');
});

function recordCalls<T>(store: Writable<T>): { values: T[]; stop: () => void } {
  const values: T[] = [];
  const stop = store.subscribe((value) => values.push(value));
  return { values, stop };
}

describe('shared stores', () => {
  it('start with no device and mode 0', () => {
    expect(get(stores._selectedDevice)).toBeNull();
    expect(get(stores._deviceState)).toBe(0);
  });

  it('_deviceState notifies only when a simple value changes', () => {
    const { _deviceState } = stores;
    _deviceState.set('3');
    const calls = recordCalls(_deviceState);
    _deviceState.set('3');
    _deviceState.set('2');
    _deviceState.set('2');
    calls.stop();
    expect(calls.values).toEqual(['3', '2']);
  });

  it('_selectedDevice notifies on every set of a record, even the same one', () => {
    const { _selectedDevice } = stores;
    const device = { vid: 0xaef0, pid: 0, port: '/dev/ttyACM0' };
    _selectedDevice.set(device);
    const calls = recordCalls(_selectedDevice);
    Object.assign(device, { name: 'Rocket' });
    _selectedDevice.set(device);
    _selectedDevice.set(null);
    _selectedDevice.set(null);
    calls.stop();
    expect(calls.values).toHaveLength(3);
    expect(calls.values[1]?.name).toBe('Rocket');
    expect(calls.values[2]).toBeNull();
  });

  it('send every device call to the selected device, and the caller’s port when none is selected', async () => {
    const ports: unknown[] = [];
    backend.useBackend({
      invoke: (async (_command: string, args: Record<string, unknown>) => (ports.push(args.port), '001A0E')) as never,
      listen: () => () => {},
      handedOver: async () => new Uint8Array(0),
      openFileDialog: async () => null,
    });
    stores._selectedDevice.set({ vid: 0xaef0, pid: 0, port: 'COM3' });
    await deviceApi.call('/whois', 'get', {}, 'COM7');
    stores._selectedDevice.set(null);
    await deviceApi.call('/whois', 'get', {}, 'COM7');
    expect(ports).toEqual(['COM3', 'COM7']);
  });
});
