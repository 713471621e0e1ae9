import { afterEach, describe, expect, it } from 'vitest';
import { useBackend } from '../host/backend';
import type { Method, Operation } from './apiDocument';
import type { CallParams, CallResult } from './callResult';
import { decodeReply } from './decodeReply';
import { deviceApi } from './deviceApi';
import { fieldWidth } from './fieldWidth';
import { replyFields } from './operationFields';
import { quillet_1_0 } from './quillet_1_0';
import { replyText, scriptWriteData } from '../testing/scriptedHost';

const codes = (text: string): number[] => [...text].map((c) => c.charCodeAt(0));
const zeros = (count: number): number[] => Array<number>(count).fill(0);
const le64 = (value: bigint): number[] => Array.from({ length: 8 }, (_, i) => Number((value >> BigInt(8 * i)) & 0xffn));

// A 64-byte packet of a long text reply: header, then 61 bytes of text padded with zeros.
const packet = (text: string): number[] => [0xcd, 0x1a, 0x3d, ...codes(text), ...zeros(61 - text.length)];
const chars = (from: number, count: number): string =>
  Array.from({ length: count }, (_, i) => String.fromCharCode(0x21 + ((from + i) % 90))).join('');

const failed: CallResult = { success: false, message: null };
const noData: CallResult = { success: true, message: null };
const data = (fields: Record<string, string>): CallResult => ({ success: true, data: fields });

type Call = [string, Method, CallParams?];
const cpr: Call = ['/cpr', 'get'];
const state: Call = ['/state', 'get'];
const bat: Call = ['/bat', 'get'];
const whois: Call = ['/whois', 'get'];
const time: Call = ['/time', 'get'];
const config: Call = ['/config', 'get', { page: 0 }];
const record: Call = ['/record', 'get', { filename: 'LOG.TXT' }];

async function replyTo([path, method, params]: Call, reply: string): Promise<CallResult> {
  scriptWriteData(() => reply);
  return deviceApi.call(path, method, params);
}

afterEach(() => useBackend(undefined));

describe('replies', () => {
  it.each<[string, Call, string, CallResult]>([
    ['acknowledged, no fields', cpr, replyText([0x00, 0x1a, 0x00]), noData],
    ['acknowledgement in lower case', cpr, '001a00', noData],
    ['wrong acknowledgement', cpr, replyText([0x00, 0x1b, 0x00]), failed],
    ['empty reply (silent device)', cpr, '', failed],
    ['one byte only', cpr, '1A', failed],
    ['fields sent to a command that declares none', cpr, replyText([0xcd, 0x1a, 0x02, 0x41, 0x42]), noData],
    ['zero length byte', state, replyText([0xcd, 0x1a, 0x00, 0x03]), noData],
    ['state', state, replyText([0x00, 0x1a, 0x01, 0x03]), data({ state: '3' })],
    ['state in lower case', state, '001a01ff', data({ state: '255' })],
    [
      'battery',
      bat,
      replyText([0x00, 0x1a, 0x08, 0x80, 0x0e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00]),
      data({ batteryLevel: '3712', chargeLevel: '0' }),
    ],
    ['32-bit maximum', bat, replyText([0, 0x1a, 8, ...Array(8).fill(0xff)]), data({ batteryLevel: '4294967295', chargeLevel: '4294967295' })],
    [
      'device info, serial padded with zeros',
      whois,
      replyText([0x00, 0x1a, 0x0e, ...codes('AB12'), ...zeros(6), 0x34, 0x12, 0x07, 0x00]),
      data({ deviceSerial: 'AB12', hardwareId: '4660', firmwareId: '7' }),
    ],
    [
      'NUL between characters is removed',
      whois,
      replyText([0x00, 0x1a, 0x0e, 0x41, 0x00, 0x42, ...zeros(7), 1, 0, 2, 0]),
      data({ deviceSerial: 'AB', hardwareId: '1', firmwareId: '2' }),
    ],
    ['64-bit maximum exact', time, replyText([0, 0x1a, 8, ...le64(18446744073709551615n)]), data({ time: '18446744073709551615' })],
    ['64-bit epoch ms exact', time, replyText([0, 0x1a, 8, ...le64(1723000000000n)]), data({ time: '1723000000000' })],
    ['2^53 + 1 exact', time, replyText([0, 0x1a, 8, ...le64(2n ** 53n + 1n)]), data({ time: '9007199254740993' })],
    [
      'configuration, every field',
      config,
      replyText([0, 0x1a, 0x1c, 0x00, ...codes('Tag'), ...zeros(13), 0x02, 0x05, ...le64(1723000000123n), 0x01]),
      data({ page: '0', name: 'Tag', lfsError: '2', spiErrors: '5', syncedTime: '1723000000123', usingGlobalTime: '1' }),
    ],
    [
      'Latin-1 bytes as ISO-8859-1 characters',
      record,
      replyText([0, 0x1a, 0x3d, 0x43, 0x61, 0x66, 0xe9, 0x80, 0xff]),
      data({ record: 'Caf\u00e9\u0080\u00ff' }),
    ],
  ])('%s', async (_label, call, reply, expected) => {
    expect(await replyTo(call, reply)).toEqual(expected);
  });
});

describe('replies in packets', () => {
  const first = chars(0, 61);
  const second = chars(61, 61);
  const third = chars(122, 61);

  it.each<[string, number[], string]>([
    ['exactly 64 bytes is one packet', packet(first), first],
    ['128 bytes are two packets, their data joined without the second header', [...packet(first), ...packet(second)], first + second],
    ['NUL padding at the end of the last packet is removed', [...packet(first), ...packet('tail')], first + 'tail'],
    ['NUL inside a packet is removed', packet('a\u0000b'), 'ab'],
    ['100 bytes: one packet, bytes 64..99 unread', [...packet(first), ...packet(second).slice(0, 36)], first],
    ['200 bytes: three packets, bytes 192..199 unread', [...packet(first), ...packet(second), ...packet(third), ...codes('IGNORED!')], first + second + third],
    ['header only', [0xcd, 0x1a, 0x3d], ''],
    ['a packet cut short gives the bytes present', [0xcd, 0x1a, 0x3d, ...codes('cut')], 'cut'],
  ])('%s', async (_label, bytes, text) => {
    expect(await replyTo(record, replyText(bytes))).toEqual(data({ record: text }));
  });

  it('joins all 2048 packets of a 128 KiB reply in order', async () => {
    const packets = Array.from({ length: 2048 }, (_, k) => chars(k, 61));
    const reply = replyText(packets.flatMap(packet));
    expect(await replyTo(record, reply)).toEqual(data({ record: packets.join('') }));
  });

  it('reads an integer once per packet and joins the decimal texts', async () => {
    // 128 bytes: P = 2, the second value stands one width plus one header further on.
    const bytes = [0xcd, 0x1a, 0x01, 5, 0, 0, 0, 7, ...zeros(120)];
    expect(await replyTo(state, replyText(bytes))).toEqual(data({ state: '57' }));
  });
});

describe('short and garbage replies never throw', () => {
  const cut = (field: string): CallResult => ({
    success: false,
    message: `The reply was cut short: ${field} did not arrive whole`,
    cutShort: true,
  });

  it.each<[string, Call, string, CallResult]>([
    // A value made of some of its bytes would be plausible but wrong: the call fails instead.
    ['two bytes: no length byte', bat, '001A', cut('batteryLevel')],
    ['cut inside the first integer', bat, '001A08800E', cut('batteryLevel')],
    ['cut inside the second integer', bat, '001A08800E0000000100', cut('chargeLevel')],
    ['state without its byte', state, 'CD1A01', cut('state')],
    ['cut inside a fixed-width string', whois, replyText([0, 0x1a, 0x0e, 0x41, 0x42]), cut('deviceSerial')],
    ['cut after the serial', whois, replyText([0, 0x1a, 0x0e, ...codes('AB12'), ...zeros(6), 0x34]), cut('hardwareId')],
    ['two bytes to a command that declares no fields', cpr, '001A', noData],
    ['odd length: the last digit is a byte of its own', state, '001A013', data({ state: '3' })],
    ['non-hex characters', state, '001A01ZZ', failed],
    ['non-hex in unread bytes', state, '001A0103 0', failed],
    ['non-ASCII character', state, '001A01\u0663\u0663', failed],
    ['separators between pairs', state, '00 1A 01 03', failed],
  ])('%s', async (_label, call, reply, expected) => {
    expect(await replyTo(call, reply)).toEqual(expected);
  });

  it('treats a reply that is not text as a failure', async () => {
    scriptWriteData(() => null);
    expect(await deviceApi.call('/cpr', 'get')).toEqual(failed);
  });
});

describe('a reply cut at every byte', () => {
  // Every operation of the table that declares reply fields, with a full one-packet reply
  // whose bytes are all non-zero, so that no prefix can read like a padded text.
  const cases = Object.entries(quillet_1_0.paths).flatMap(([path, item]) =>
    Object.entries(item).flatMap(([method, operation]) => {
      const fields = replyFields(operation);
      if (!fields) return [];
      const body = Object.values(fields).flatMap((field, index) => Array<number>(fieldWidth(field)).fill(0x41 + index));
      return [{ label: `${method} ${path}`, operation, fields, bytes: [0xcd, 0x1a, body.length, ...body] }];
    }),
  );

  it.each(cases)('$label: a whole field or a failed call, never a part of one', ({ operation, fields, bytes }) => {
    const whole = decodeReply(replyText(bytes), operation);
    expect(whole.success && 'data' in whole).toBe(true);
    const names = Object.keys(fields);
    const last = names[names.length - 1];
    // A text that is the last field runs to the reply's end: what arrived of it is its text.
    const trailingText = fields[last].type === 'string' ? last : null;
    for (let length = 0; length < bytes.length; length++) {
      const result = decodeReply(replyText(bytes.slice(0, length)), operation);
      if (!result.success) continue;
      const wholeData = (whole as { data: Record<string, string> }).data;
      expect('data' in result, `${length} bytes`).toBe(true);
      const got = (result as { data: Record<string, string> }).data;
      for (const name of names) {
        if (name === trailingText) expect(wholeData[name].startsWith(got[name]), `${name} at ${length} bytes`).toBe(true);
        else expect(got[name], `${name} at ${length} bytes`).toBe(wholeData[name]);
      }
    }
  });
});

describe('signed reply fields', () => {
  it('reads them as two\u2019s complement', () => {
    const operation: Operation = {
      summary: '',
      description: '',
      'x-command-bit': 99,
      responses: {
        '200': {
          description: 'Successful operation',
          content: {
            'application/json': {
              schema: {
                type: 'object',
                properties: {
                  a: { type: 'integer', format: 'int8', description: '' },
                  b: { type: 'integer', format: 'int32', description: '' },
                  c: { type: 'integer', format: 'int64', description: '' },
                },
              },
            },
          },
        },
      },
    };
    const reply = replyText([0, 0x1a, 13, 0x80, 0xfe, 0xff, 0xff, 0xff, ...le64(2n ** 64n - 1n)]);
    expect(decodeReply(reply, operation)).toEqual(data({ a: '-128', b: '-2', c: '-1' }));
  });
});
