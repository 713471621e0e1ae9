import { describe, expect, it } from 'vitest';
import type { IntegerFormat } from './apiDocument';
import { validateParams } from './validateParams';

// Every integer format at and just beyond its bounds; the table itself uses
// only unsigned formats, so the signed ones are checked here directly.
describe('integer ranges', () => {
  it.each<[IntegerFormat, bigint, bigint, string]>([
    ['uint8', 0n, 255n, 'Expected a uint8'],
    ['uint16', 0n, 65535n, 'Expected an uint16'],
    ['uint32', 0n, 4294967295n, 'Expected an uint32'],
    ['uint64', 0n, 18446744073709551615n, 'Expected an uint64'],
    ['int8', -128n, 127n, 'Expected an int8'],
    ['int16', -32768n, 32767n, 'Expected an int16'],
    ['int32', -2147483648n, 2147483647n, 'Expected an int32'],
    ['int64', -9223372036854775808n, 9223372036854775807n, 'Expected an int64'],
  ])('%s accepts %s..%s', (format, min, max, expected) => {
    const fields = { v: { type: 'integer', format, description: '' } } as const;
    for (const value of [min, max]) expect(() => validateParams(fields, { v: value })).not.toThrow();
    for (const value of [min - 1n, max + 1n]) {
      expect(() => validateParams(fields, { v: value })).toThrow(
        new Error(`Invalid parameter type for v. ${expected}, found ${value}`),
      );
    }
  });

  it('accepts numbers as well as bigints, and shows large numbers in plain digits', () => {
    const fields = { v: { type: 'integer', format: 'uint32', description: '' } } as const;
    expect(() => validateParams(fields, { v: 4294967295 })).not.toThrow();
    expect(() => validateParams(fields, { v: 1e21 })).toThrow(
      new Error('Invalid parameter type for v. Expected an uint32, found 1000000000000000000000'),
    );
    expect(() => validateParams(fields, { v: Infinity })).toThrow(
      new Error('Invalid parameter type for v. Expected an uint32, found Infinity'),
    );
  });
});
