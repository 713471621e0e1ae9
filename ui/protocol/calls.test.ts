import { afterEach, describe, expect, it } from 'vitest';
import { useBackend } from '../host/backend';
import { usePortSource } from './choosePort';
import { ApiClient } from './ApiClient';
import { deviceApi } from './deviceApi';
import { scriptWriteData } from '../testing/scriptedHost';

// The port of the device the UI has selected, as the workspace hands it to the client.
let selectedPort: string | null = null;
usePortSource(() => selectedPort);

afterEach(() => {
  selectedPort = null;
  useBackend(undefined);
});

describe('port choice', () => {
  it.each<[string, string | null, string | undefined, string]>([
    ['nothing selected, no port given', null, undefined, ''],
    ['nothing selected, port given', null, 'COM7', 'COM7'],
    ['selected device wins over the port given', 'COM3', 'COM7', 'COM3'],
    ['selected device without a port', '', 'COM7', 'COM7'],
  ])('%s', async (_label, selected, port, expected) => {
    selectedPort = selected;
    const calls = scriptWriteData(() => '001A0E');
    await deviceApi.call('/whois', 'get', {}, port);
    expect(calls.map((c) => c.port)).toEqual([expected]);
  });

  it('keeps the device selected when the call started, even if the selection is cleared at once', async () => {
    selectedPort = 'COM3';
    let answer!: (reply: string) => void;
    const calls = scriptWriteData(() => new Promise<string>((resolve) => (answer = resolve)));
    const pending = deviceApi.call('/state', 'post', { state: 3 }, 'COM7');
    selectedPort = null;
    answer('001A00');
    expect(await pending).toEqual({ success: true, message: null });
    expect(calls).toEqual([{ port: 'COM3', timeout: 100, data: 'cd 07 01 03' }]);
  });
});

describe('host exchange', () => {
  it('passes the timeout to write_data unchanged: 100 ms unless given', async () => {
    const calls = scriptWriteData(() => '001A00');
    await deviceApi.call('/cpr', 'get');
    await deviceApi.call('/record', 'delete', { filename: 'LOG.TXT' }, 'COM4', 4000);
    expect(calls.map((c) => [c.port, c.timeout])).toEqual([
      ['', 100],
      ['COM4', 4000],
    ]);
  });

  it('returns the host failure text as the message', async () => {
    useBackend({
      invoke: () => Promise.reject('Permission denied'),
      listen: () => () => {},
      handedOver: async () => new Uint8Array(0),
      openFileDialog: async () => null,
    });
    expect(await deviceApi.call('/bat', 'get')).toEqual({ success: false, message: 'Permission denied' });
  });

  it('reports a bridge that is not there as a failure, not a throw', async () => {
    useBackend(undefined); // no window.corvane in this environment either
    const result = await deviceApi.call('/bat', 'get');
    expect(result.success).toBe(false);
    expect(result.success === false && typeof result.message).toBe('string');
  });

  it('lets overlapping calls to two ports each keep their own reply', async () => {
    const answers: ((reply: string) => void)[] = [];
    scriptWriteData(() => new Promise<string>((resolve) => answers.push(resolve)));
    const battery = deviceApi.call('/bat', 'get', {}, 'COM3');
    const mode = deviceApi.call('/state', 'get', {}, 'COM4');
    answers[1]('001A0102');
    answers[0]('001A08800E000000000000');
    expect(await mode).toEqual({ success: true, data: { state: '2' } });
    expect(await battery).toEqual({ success: true, data: { batteryLevel: '3712', chargeLevel: '0' } });
  });
});

describe('ApiClient', () => {
  it('keeps the table found under its key', () => {
    expect(new ApiClient('quillet_1_0').apiSchema.info.version).toBe('quillet-1.0');
    expect(() => new ApiClient('quillet_9_9' as 'quillet_1_0')).toThrow('Unknown command table: quillet_9_9');
  });

  it('sends a frame built by hand through sendAndParse', async () => {
    const calls = scriptWriteData(() => '001A0103');
    const operation = deviceApi.apiSchema.paths['/state'].get!;
    expect(await deviceApi.sendAndParse(['cd', '06', '00'], operation, 'COM9', 250)).toEqual({
      success: true,
      data: { state: '3' },
    });
    expect(calls).toEqual([{ port: 'COM9', timeout: 250, data: 'cd 06 00' }]);
  });
});
