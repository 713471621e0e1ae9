import { describe, expect, it } from 'vitest';
import { scriptHost } from '../testing/scriptedHost';
import { invoke } from './helpers';

describe('invoke', () => {
  it('passes the command and its arguments (an empty record by default) and answers its result', async () => {
    const calls: unknown[] = [];
    scriptHost(async ({ command, args }) => (calls.push([command, args]), 'ok'));
    await expect(invoke('get_usb_devices')).resolves.toBe('ok');
    await invoke('write_data', { port: 'COM3', timeout: 100, data: 'cd 08 00' });
    expect(calls).toEqual([
      ['get_usb_devices', {}],
      ['write_data', { port: 'COM3', timeout: 100, data: 'cd 08 00' }],
    ]);
  });

  it('rejects with the failure text of the command', async () => {
    scriptHost(() => Promise.reject('Failed to open port'));
    await expect(invoke('write_data', {})).rejects.toBe('Failed to open port');
  });

  it('rejects, not throws, when there is no host bridge', async () => {
    const pending = invoke('close_splashscreen');
    await expect(pending).rejects.toThrow('The host bridge is not available');
  });
});
