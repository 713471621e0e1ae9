import { afterEach, describe, expect, it } from 'vitest';
import { useBackend } from '../host/backend';
import type { Method } from './apiDocument';
import type { CallParams } from './callResult';
import { deviceApi } from './deviceApi';
import { scriptWriteData } from '../testing/scriptedHost';

// Pairs of a Latin-1 text, written independently of the encoder.
const textPairs = (text: string): string[] => [...text].map((c) => c.charCodeAt(0).toString(16).padStart(2, '0'));
const zeros = (count: number): string[] => Array<string>(count).fill('00');
const frame = (...parts: (string | string[])[]): string => parts.flat().join(' ');

const name61 = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345678';
const name40 = 'x'.repeat(40);

async function sentFrame(path: string, method: Method, params?: CallParams): Promise<string> {
  const calls = scriptWriteData(() => '001A00');
  await deviceApi.call(path, method, params);
  expect(calls).toHaveLength(1);
  return calls[0].data;
}

afterEach(() => useBackend(undefined));

describe('request frames', () => {
  it.each<[string, Method, CallParams | undefined, string]>([
    // one per operation of the table, in table order
    ['/time', 'get', undefined, 'cd 00 00'],
    ['/time', 'post', { time: 1723000000000 }, 'cd 01 08 00 8e cd 2a 91 01 00 00'],
    ['/config', 'get', { page: 0 }, 'cd 02 01 00'],
    ['/config', 'post', { name: 'Tag', page: 1 }, frame('cd 03 11 01', textPairs('Tag'), zeros(13))],
    ['/whois', 'get', undefined, 'cd 04 00'],
    ['/cpr', 'get', undefined, 'cd 05 00'],
    ['/state', 'get', undefined, 'cd 06 00'],
    ['/state', 'post', { state: 1 }, 'cd 07 01 01'],
    ['/bat', 'get', undefined, 'cd 08 00'],
    ['/fac-reset', 'get', undefined, 'cd 09 00'],
    ['/store-reset', 'get', undefined, 'cd 0a 00'],
    ['/store-meta', 'get', undefined, 'cd 0b 00'],
    ['/record', 'get', { filename: 'LOG_0001.TXT' }, frame('cd 0c 1f', textPairs('LOG_0001.TXT'), zeros(19))],
    ['/record', 'delete', { filename: name61 }, frame('cd 12 3d', textPairs(name61))],
    ['/shutdown', 'get', undefined, 'cd 0d 00'],
    ['/sensor-reading', 'post', { axis: 2, sensor: 1 }, 'cd 0e 02 01 02'],
    ['/emergency-dump', 'get', undefined, 'cd 0f 00'],
    ['/calibrate-device', 'post', undefined, 'cd 10 00'],
    ['/enter-dfu', 'post', undefined, 'cd 11 00'],
    // further cases
    ['/state', 'post', { state: 3 }, 'cd 07 01 03'],
    ['/cpr', 'get', { anything: 'at all', more: 7 }, 'cd 05 00'],
    ['/time', 'post', { time: 18446744073709551615n }, 'cd 01 08 ff ff ff ff ff ff ff ff'],
    ['/time', 'post', { time: 2n ** 53n + 1n }, 'cd 01 08 01 00 00 00 00 00 20 00'],
    ['/config', 'post', { page: 1, name: '' }, frame('cd 03 11 01', zeros(16))],
    ['/config', 'post', { page: 255, name: 'Sixteen chars ok' }, frame('cd 03 11 ff', textPairs('Sixteen chars ok'))],
    ['/config', 'post', { page: 0, name: 'Café\u00ff' }, frame('cd 03 11 00 43 61 66 e9 ff', zeros(11))],
    ['/record', 'delete', { filename: name40 }, frame('cd 12 3d', textPairs(name40), zeros(21))],
  ])('%s %s %o -> %s', async (path, method, params, expected) => {
    const sent = await sentFrame(path, method, params);
    expect(sent).toBe(expected);
  });

  it('sends 20 pairs for /config post and 64 for /record delete', async () => {
    expect((await sentFrame('/config', 'post', { name: 'Tag', page: 1 })).split(' ')).toHaveLength(20);
    expect((await sentFrame('/record', 'delete', { filename: name61 })).split(' ')).toHaveLength(64);
  });
});

describe('argument validation', () => {
  it.each<[string, Method, unknown, string]>([
    ['/state', 'post', {}, 'Invalid number of parameters. Found 0, expected 1'],
    ['/state', 'post', undefined, 'Invalid number of parameters. Found 0, expected 1'],
    ['/config', 'post', { page: 1, name: 'a', extra: 1 }, 'Invalid number of parameters. Found 3, expected 2'],
    ['/state', 'post', { state: 256 }, 'Invalid parameter type for state. Expected a uint8, found 256'],
    ['/state', 'post', { state: -1 }, 'Invalid parameter type for state. Expected a uint8, found -1'],
    ['/state', 'post', { state: 2.5 }, 'Invalid parameter type for state. Expected a uint8, found 2.5'],
    ['/state', 'post', { state: Number.NaN }, 'Invalid parameter type for state. Expected a uint8, found NaN'],
    ['/state', 'post', { state: '2' }, 'Invalid parameter type for state. Expected number, found string'],
    ['/state', 'post', { mode: 2 }, 'Invalid parameter type for state. Expected number, found undefined'],
    ['/state', 'post', { state: true }, 'Invalid parameter type for state. Expected number, found boolean'],
    ['/state', 'post', { state: null }, 'Invalid parameter type for state. Expected number, found null'],
    ['/config', 'post', { page: 1, name: 'x'.repeat(17) }, 'Invalid length for name. Maximum length is 16, found 17'],
    ['/config', 'post', { page: 1, name: 5 }, 'Invalid parameter type for name. Expected string, found number'],
    // fields are checked in wire order, whatever order the caller uses
    ['/config', 'post', { name: 'x'.repeat(17), page: 300 }, 'Invalid parameter type for page. Expected a uint8, found 300'],
    ['/record', 'get', { filename: name40 }, 'Invalid length for filename. Maximum length is 31, found 40'],
    ['/time', 'post', { time: 2n ** 64n }, 'Invalid parameter type for time. Expected an uint64, found 18446744073709551616'],
    ['/time', 'post', { time: 2 ** 64 }, 'Invalid parameter type for time. Expected an uint64, found 18446744073709551616'],
    ['/time', 'post', { time: -1n }, 'Invalid parameter type for time. Expected an uint64, found -1'],
    [
      '/config',
      'post',
      { page: 1, name: 'Tag €' },
      'Invalid character in name: "€" (U+20AC). Only characters with codes 0 to 255 can be sent',
    ],
    [
      '/record',
      'delete',
      { filename: 'log\u{1F600}' },
      'Invalid character in filename: "😀" (U+1F600). Only characters with codes 0 to 255 can be sent',
    ],
  ])('%s %s %o -> %s', async (path, method, params, message) => {
    const calls = scriptWriteData(() => '001A00');
    await expect(deviceApi.call(path, method, params as CallParams)).rejects.toThrow(new Error(message));
    expect(calls).toEqual([]);
  });

  it.each<[string, Method, string]>([
    ['/nowhere', 'get', 'Unknown device command: no path /nowhere in quillet-1.0'],
    ['/cpr', 'post', 'Unknown device command: /cpr has no post operation'],
    ['/record', 'post', 'Unknown device command: /record has no post operation'],
    ['constructor', 'get', 'Unknown device command: no path constructor in quillet-1.0'],
  ])('refuses %s %s before sending', async (path, method, message) => {
    const calls = scriptWriteData(() => '001A00');
    await expect(deviceApi.call(path, method, {})).rejects.toThrow(new Error(message));
    expect(calls).toEqual([]);
  });
});
