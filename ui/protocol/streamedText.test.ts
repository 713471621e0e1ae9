import { describe, expect, it } from 'vitest';
import { replyText } from '../testing/scriptedHost';
import { apiSchemas } from './apiSchemas';
import { decodeReply } from './decodeReply';
import { StreamedText, streamedField } from './streamedText';

const record = apiSchemas['quillet_1_0'].paths['/record'].get!;

// A reply of `size` bytes: an acknowledged header of the given length byte, then text bytes with NULs here and there.
function reply(size: number, { ack = 0x1a, length = 61 } = {}): Uint8Array {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) {
    const inPacket = i % 64;
    bytes[i] = inPacket === 0 ? 0xcd : inPacket === 1 ? ack : inPacket === 2 ? length : i % 17 === 0 ? 0 : 32 + ((i * 7) % 200);
  }
  return bytes;
}

function readInPieces(bytes: Uint8Array, cuts: number[]) {
  const streamed = new StreamedText('record');
  const texts: string[] = [];
  let from = 0;
  for (const cut of [...cuts, bytes.length]) {
    const text = streamed.push(bytes.subarray(from, cut));
    // Each piece's characters come as bytes too, one per character.
    expect(String.fromCharCode(...(text === '' ? [] : streamed.lastBytes))).toBe(text);
    texts.push(text);
    from = cut;
  }
  return { result: streamed.finish(), texts: texts.join('') };
}

describe('StreamedText', () => {
  it('streams only operations whose reply is one text', () => {
    expect(streamedField(record)).toBe('record');
    expect(streamedField(apiSchemas['quillet_1_0'].paths['/state'].get!)).toBeNull();
    expect(streamedField(apiSchemas['quillet_1_0'].paths['/record'].delete!)).toBeNull();
  });

  it.each([0, 1, 2, 3, 4, 40, 63, 64, 65, 127, 128, 129, 64 * 40 + 17])(
    'answers what decodeReply answers for a %d-byte reply, wherever it is cut, its text given as packets complete',
    (size) => {
      for (const header of [{}, { ack: 0x15 }, { length: 0 }]) {
        const bytes = reply(size, header);
        const expected = decodeReply(replyText(bytes), record);
        const cutPoints = size > 200 ? [1, 2, 3, 63, 64, 65, 100, 1000, 1001, size - 1] : Array.from({ length: size + 1 }, (_, i) => i);
        for (const cut of cutPoints) {
          const { result, texts } = readInPieces(bytes, [cut]);
          expect(result).toEqual(expected);
          // Before the end, text comes only from whole packets; a reply under one packet gives its text at the end.
          if (expected.success && 'data' in expected && size >= 64) expect(texts).toBe(expected.data.record);
          else expect(texts).toBe('');
        }
        expect(readInPieces(bytes, Array.from({ length: size }, (_, i) => i)).result).toEqual(expected);
      }
    },
  );
});
