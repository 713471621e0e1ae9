// Reply texts of a tag, for tests against a scripted host.
import { replyText } from './scriptedHost';

function littleEndian(value: bigint, width: number): number[] {
  return Array.from({ length: width }, (_, i) => Number((value >> BigInt(8 * i)) & 0xffn));
}

function latin1(text: string, width: number): number[] {
  return Array.from({ length: width }, (_, i) => (i < text.length ? text.charCodeAt(i) : 0));
}

export function fieldsReply(fields: number[]): string {
  return replyText([0xcd, 0x1a, fields.length, ...fields]);
}

export const acknowledged = replyText([0xcd, 0x1a, 0x00]);
export const refused = replyText([0xcd, 0x15, 0x00]);

export function configReply({ name = 'Velmora Tag', lfsError = 0, spiErrors = 0, syncedTime = 0n } = {}): string {
  return fieldsReply([0, ...latin1(name, 16), lfsError, spiErrors, ...littleEndian(syncedTime, 8), 0]);
}

export function stateReply(state: number): string {
  return fieldsReply([state]);
}

export function timeReply(ms: bigint): string {
  return fieldsReply(littleEndian(ms, 8));
}

// A long text as the tag sends it: full 64-byte packets of 61 text bytes each.
export function longTextReply(text: string): string {
  if (text.length === 0) return acknowledged;
  const bytes: number[] = [];
  for (let at = 0; at < text.length; at += 61) {
    bytes.push(0xcd, 0x1a, 61, ...latin1(text.slice(at, at + 61), 61));
  }
  return replyText(bytes);
}
