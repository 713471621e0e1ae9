import type { FieldSet, IntegerField, IntegerFormat, StringField } from './apiDocument';
import type { CallParams } from './callResult';
import { describeCharacter } from './hexPairs';

interface IntegerRange {
  readonly min: bigint;
  readonly max: bigint;
  readonly expected: string; // as worded in the message: "a uint8", "an uint16"
}

const integerRanges: Readonly<Record<IntegerFormat, IntegerRange>> = {
  uint8: { min: 0n, max: 0xffn, expected: 'a uint8' },
  uint16: { min: 0n, max: 0xffffn, expected: 'an uint16' },
  uint32: { min: 0n, max: 0xffff_ffffn, expected: 'an uint32' },
  uint64: { min: 0n, max: 0xffff_ffff_ffff_ffffn, expected: 'an uint64' },
  int8: { min: -0x80n, max: 0x7fn, expected: 'an int8' },
  int16: { min: -0x8000n, max: 0x7fffn, expected: 'an int16' },
  int32: { min: -0x8000_0000n, max: 0x7fff_ffffn, expected: 'an int32' },
  int64: { min: -0x8000_0000_0000_0000n, max: 0x7fff_ffff_ffff_ffffn, expected: 'an int64' },
};

// Checks call arguments against an operation's request fields, in wire order;
// the first broken rule is thrown as an Error and nothing is sent.
export function validateParams(properties: FieldSet, params: CallParams | null | undefined): void {
  const given: Readonly<Record<string, unknown>> = params ?? {};
  const found = Object.keys(given).length;
  const declared = Object.keys(properties).length;
  if (found !== declared) {
    throw new Error(`Invalid number of parameters. Found ${found}, expected ${declared}`);
  }
  for (const [name, field] of Object.entries(properties)) {
    const value = Object.prototype.hasOwnProperty.call(given, name) ? given[name] : undefined;
    if (field.type === 'string') checkString(name, field, value);
    else checkInteger(name, field, value);
  }
}

function checkString(name: string, field: StringField, value: unknown): void {
  if (typeof value !== 'string') {
    throw new Error(`Invalid parameter type for ${name}. Expected string, found ${kindOf(value)}`);
  }
  if (value.length > field.length) {
    throw new Error(`Invalid length for ${name}. Maximum length is ${field.length}, found ${value.length}`);
  }
  for (let i = 0; i < value.length; i++) {
    if (value.charCodeAt(i) > 0xff) {
      throw new Error(
        `Invalid character in ${name}: ${describeCharacter(value, i)}. Only characters with codes 0 to 255 can be sent`,
      );
    }
  }
}

function checkInteger(name: string, field: IntegerField, value: unknown): void {
  if (typeof value !== 'number' && typeof value !== 'bigint') {
    throw new Error(`Invalid parameter type for ${name}. Expected number, found ${kindOf(value)}`);
  }
  const range = integerRanges[field.format];
  // A fraction, NaN or an infinity has no byte form: refused like a value out of range.
  const exact = typeof value === 'bigint' ? value : Number.isInteger(value) ? BigInt(value) : undefined;
  if (exact === undefined || exact < range.min || exact > range.max) {
    throw new Error(`Invalid parameter type for ${name}. Expected ${range.expected}, found ${decimal(value)}`);
  }
}

function kindOf(value: unknown): string {
  return value === null ? 'null' : typeof value;
}

// Integers in plain decimal digits, even where String() would use exponent form.
function decimal(value: number | bigint): string {
  return typeof value === 'number' && Number.isInteger(value) ? BigInt(value).toString() : String(value);
}
