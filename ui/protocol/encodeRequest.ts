import type { Operation } from './apiDocument';
import type { CallParams } from './callResult';
import { formatWidth, getPayloadLength } from './fieldWidth';
import { numberToHexArray, stringToHexArray } from './hexPairs';
import { requestFields } from './operationFields';

const START_BYTE = 'cd';

// The request frame as hex pairs: start byte, command code, payload length,
// then each request field in table order at its declared width. Expects
// arguments that have passed validateParams.
export function encodeRequest(operation: Operation, params: CallParams | null | undefined): string[] {
  const properties = requestFields(operation) ?? {};
  const pairs = [
    START_BYTE,
    ...numberToHexArray(operation['x-command-bit'], 1),
    ...numberToHexArray(getPayloadLength(properties), 1),
  ];
  for (const [name, field] of Object.entries(properties)) {
    const value = params?.[name];
    if (field.type === 'string') {
      const text = stringToHexArray(value as string);
      pairs.push(...text);
      for (let i = text.length; i < field.length; i++) pairs.push('00');
    } else {
      pairs.push(...numberToHexArray(value as number | bigint, formatWidth[field.format]));
    }
  }
  return pairs;
}
