import type { IntegerFormat } from './apiDocument';
import { formatWidth } from './fieldWidth';

// Field readers over the reply bytes. A field is read once per packet: packet
// k starts at `start + k * stride`. Nothing is ever read past the reply's end.

const TEXT_CHUNK = 0x2000; // keeps String.fromCharCode's argument list small

// `width` bytes per packet as ISO-8859-1 characters, every NUL removed; the
// texts of all packets are joined. A text that runs to the reply's end takes
// the bytes present.
export function readString(bytes: Uint8Array, start: number, width: number, packets: number, stride: number): string {
  const kept = new Uint8Array(Math.max(0, Math.min(packets * width, bytes.length - start)));
  let count = 0;
  for (let k = 0; k < packets; k++) {
    const from = start + k * stride;
    const to = Math.min(from + width, bytes.length);
    for (let i = from; i < to; i++) {
      const byte = bytes[i];
      if (byte !== 0) kept[count++] = byte;
    }
  }
  const parts: string[] = [];
  for (let i = 0; i < count; i += TEXT_CHUNK) {
    const chunk = kept.subarray(i, Math.min(i + TEXT_CHUNK, count));
    parts.push(String.fromCharCode.apply(null, chunk as unknown as number[]));
  }
  return parts.join('');
}

// The integer of each packet, least significant byte first, as decimal digits;
// the texts of all packets are joined. The caller has checked that every
// packet holds the integer whole (see decodeReply).
export function readInteger(bytes: Uint8Array, start: number, format: IntegerFormat, packets: number, stride: number): string {
  const width = formatWidth[format];
  const signed = format.startsWith('int');
  const parts: string[] = [];
  for (let k = 0; k < packets; k++) {
    const from = start + k * stride;
    parts.push(width === 8 ? readInteger64(bytes, from, signed) : readSmallInteger(bytes, from, width, signed));
  }
  return parts.join('');
}

// Up to 32 bits fit a double exactly.
function readSmallInteger(bytes: Uint8Array, from: number, width: number, signed: boolean): string {
  let value = 0;
  for (let i = width - 1; i >= 0; i--) value = value * 256 + bytes[from + i];
  const limit = 2 ** (width * 8);
  if (signed && value >= limit / 2) value -= limit;
  return String(value);
}

// 64 bits only through BigInt: a double would round values above 2^53.
function readInteger64(bytes: Uint8Array, from: number, signed: boolean): string {
  let value = 0n;
  for (let i = 7; i >= 0; i--) value = (value << 8n) | BigInt(bytes[from + i]);
  return (signed ? BigInt.asIntN(64, value) : value).toString();
}
