import { describe, expect, it } from 'vitest';
import { get, type Writable } from 'svelte/store';
import { _deviceState, _selectedDevice, type SelectedDevice } from './stores';

function recordCalls<T>(store: Writable<T>): { values: T[]; stop: () => void } {
  const values: T[] = [];
  const stop = store.subscribe((value) => values.push(value));
  return { values, stop };
}

describe('shared stores', () => {
  it('start with no device and mode 0', () => {
    expect(get(_selectedDevice)).toBeNull();
    expect(get(_deviceState)).toBe(0);
  });

  it('_deviceState notifies only when a simple value changes', () => {
    _deviceState.set('3');
    const calls = recordCalls(_deviceState);
    _deviceState.set('3');
    _deviceState.set('2');
    _deviceState.set('2');
    calls.stop();
    expect(calls.values).toEqual(['3', '2']);
  });

  it('_selectedDevice notifies on every set of a record, even the same one', () => {
    const device: SelectedDevice = { vid: 0xaef0, pid: 0, port: '/dev/ttyACM0' };
    _selectedDevice.set(device);
    const calls = recordCalls(_selectedDevice);
    device.name = 'Rocket';
    _selectedDevice.set(device);
    _selectedDevice.set(null);
    _selectedDevice.set(null);
    calls.stop();
    expect(calls.values).toHaveLength(3);
    expect(calls.values[1]?.name).toBe('Rocket');
    expect(calls.values[2]).toBeNull();
  });
});
