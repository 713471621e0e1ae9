// The reply of an operation whose one reply field is a text (a log, a list of
// files) read while it arrives: each whole 64-byte packet gives its text at
// once, and the end gives the same result as decodeReply on the whole reply.
import type { Operation } from './apiDocument';
import type { CallResult } from './callResult';
import { replyFields } from './operationFields';

const ACKNOWLEDGEMENT = 0x1a;
const HEADER_BYTES = 3;
const PACKET_BYTES = 64;
const TEXT_CHUNK = 0x2000; // keeps String.fromCharCode's argument list small

// The name of the operation's one text field, or null when its reply is anything else.
export function streamedField(operation: Operation): string | null {
  const fields = replyFields(operation);
  if (fields === undefined) return null;
  const entries = Object.entries(fields);
  return entries.length === 1 && entries[0][1].type === 'string' ? entries[0][0] : null;
}

// The browser's decoder reads ASCII as it is, many times faster than building the string by hand;
// its "latin1" is windows-1252, which differs above 0x7f, so other bytes go the slow way.
const asciiDecoder = typeof TextDecoder === 'undefined' ? null : new TextDecoder('latin1');

function latin1(bytes: Uint8Array, count: number): string {
  if (asciiDecoder && isAscii(bytes, count)) return asciiDecoder.decode(bytes.subarray(0, count));
  let text = '';
  for (let i = 0; i < count; i += TEXT_CHUNK) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, Math.min(i + TEXT_CHUNK, count)) as unknown as number[]);
  }
  return text;
}

export class StreamedText {
  // The reply's first bytes: acknowledgement and length, which decide whether it carries text.
  private readonly header = new Uint8Array(HEADER_BYTES);
  private headerLength = 0;
  // The bytes of the packet that is not whole yet.
  private readonly partial = new Uint8Array(PACKET_BYTES);
  private partialLength = 0;
  private total = 0;
  private readonly pieces: string[] = [];
  private textLength = 0;
  private lastKept = new Uint8Array(0);

  constructor(readonly field: string) {}

  /** Reply bytes received so far. */
  get received(): number {
    return this.total;
  }

  /** The characters of the text the last push gave, as bytes (latin-1: one byte per character). */
  get lastBytes(): Uint8Array {
    return this.lastKept;
  }

  /** Characters of text given so far. */
  get length(): number {
    return this.textLength;
  }

  private get carriesText(): boolean {
    return this.header[1] === ACKNOWLEDGEMENT && this.header[2] !== 0;
  }

  /** Takes the next reply bytes; answers the text of the packets they completed ('' for none). */
  push(bytes: Uint8Array): string {
    for (let i = 0; this.headerLength < HEADER_BYTES && i < bytes.length; i++) this.header[this.headerLength++] = bytes[i];
    this.total += bytes.length;
    // Text only once the header said so; until then packets are only counted.
    const text = this.headerLength === HEADER_BYTES && this.carriesText;
    const kept = new Uint8Array(Math.ceil((this.partialLength + bytes.length) / PACKET_BYTES) * (PACKET_BYTES - HEADER_BYTES));
    let count = 0;
    let at = 0;
    if (this.partialLength > 0) {
      const take = Math.min(PACKET_BYTES - this.partialLength, bytes.length);
      this.partial.set(bytes.subarray(0, take), this.partialLength);
      this.partialLength += take;
      at = take;
      if (this.partialLength < PACKET_BYTES) {
        this.lastKept = kept.subarray(0, 0);
        return '';
      }
      if (text) count = keepText(this.partial, HEADER_BYTES, PACKET_BYTES, kept, count);
      this.partialLength = 0;
    }
    for (; at + PACKET_BYTES <= bytes.length; at += PACKET_BYTES) {
      if (text) count = keepText(bytes, at + HEADER_BYTES, at + PACKET_BYTES, kept, count);
    }
    this.partial.set(bytes.subarray(at), 0);
    this.partialLength = bytes.length - at;
    this.lastKept = kept.subarray(0, count);
    return this.keep(latin1(kept, count));
  }

  /** The call's result once the reply ended: what decodeReply answers for the whole reply. */
  finish(): CallResult {
    if (this.total < 2 || this.header[1] !== ACKNOWLEDGEMENT) return { success: false, message: null };
    if (this.total < HEADER_BYTES) {
      return { success: false, message: `The reply was cut short: ${this.field} did not arrive whole`, cutShort: true };
    }
    if (this.header[2] === 0) return { success: true, message: null };
    // A reply shorter than one packet is read as far as it goes; after whole packets, a part of one is not read.
    if (this.total < PACKET_BYTES) {
      const kept = new Uint8Array(PACKET_BYTES);
      this.keep(latin1(kept, keepText(this.partial, HEADER_BYTES, this.partialLength, kept, 0)));
      this.partialLength = 0;
    }
    const text = this.pieces.length === 1 ? this.pieces[0] : this.pieces.join('');
    this.pieces.length = 0;
    this.pieces.push(text);
    return { success: true, data: { [this.field]: text } };
  }

  private keep(text: string): string {
    if (text !== '') {
      this.pieces.push(text);
      this.textLength += text.length;
    }
    return text;
  }
}

function isAscii(bytes: Uint8Array, count: number): boolean {
  let any = 0;
  for (let i = 0; i < count; i++) any |= bytes[i];
  return any < 0x80;
}

// Copies the bytes from..to that are not NUL into `kept` at `count`; answers the new count.
function keepText(bytes: Uint8Array, from: number, to: number, kept: Uint8Array, count: number): number {
  for (let i = from; i < to; i++) {
    const byte = bytes[i];
    if (byte !== 0) kept[count++] = byte;
  }
  return count;
}
