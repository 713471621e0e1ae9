import type { FieldDescriptor, FieldSet, IntegerFormat } from './apiDocument';

export const formatWidth: Readonly<Record<IntegerFormat, number>> = {
  uint8: 1,
  uint16: 2,
  uint32: 4,
  uint64: 8,
  int8: 1,
  int16: 2,
  int32: 4,
  int64: 8,
};

// Bytes a field occupies on the wire.
export function fieldWidth(field: FieldDescriptor): number {
  return field.type === 'string' ? field.length : formatWidth[field.format];
}

// Sum of the widths of a field set, whatever the values sent in it.
export function getPayloadLength(properties: FieldSet): number {
  let total = 0;
  for (const field of Object.values(properties)) total += fieldWidth(field);
  return total;
}
