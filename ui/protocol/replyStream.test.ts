import { describe, expect, it } from 'vitest';
import { longTextReply } from '../testing/deviceReplies';
import { chunkPayload, emitHostEvent, scriptHost, streamedReply, type HostCall } from '../testing/scriptedHost';
import { deviceApi } from './deviceApi';

const record = Array.from({ length: 40 }, (_, i) => `${i * 100},101325,0,0,981,0,0,0,3700,981,${1200 + i}`).join('\n') + '\n';
const reply = longTextReply(record);
const replyBytes = Uint8Array.from(reply.match(/../g)!, (pair) => parseInt(pair, 16));

// A host that streams the reply as `send` says; returns the calls made.
function streamingHost(send: (streamId: string) => Promise<unknown>): HostCall[] {
  return scriptHost(async (call) => (call.command === 'ack_stream' ? true : send(String(call.args.streamId))));
}

async function readRecord() {
  const pieces: string[] = [];
  const result = await deviceApi.call('/record', 'get', { filename: 'a.csv' }, '', 100, { onText: (piece) => pieces.push(piece) });
  return { result, pieces };
}

describe('a streamed reply', () => {
  it('hands the text over in pieces while it arrives, acknowledges every part, and ends with the whole text', async () => {
    const calls = streamingHost((streamId) => streamedReply(streamId, reply, 300));
    const { result, pieces } = await readRecord();
    expect(result).toEqual({ success: true, data: { record } });
    expect(pieces.length).toBeGreaterThan(1);
    expect(pieces.join('')).toBe(record);
    const acks = calls.filter((call) => call.command === 'ack_stream').map((call) => call.args.seq);
    expect(acks).toEqual(Array.from({ length: Math.ceil(replyBytes.length / 300) }, (_, i) => i));
    expect(typeof calls[0].args.streamId).toBe('string');
  });

  it.each([
    ['a part that never came', async (id: string) => {
      emitHostEvent('write-data-chunk', chunkPayload(id, 0, replyBytes.subarray(0, 640)));
      return { streamed: replyBytes.length, chunks: 2 };
    }, `The reply was cut short on its way: 640 of ${replyBytes.length} bytes arrived`],
    ['parts out of order', async (id: string) => {
      emitHostEvent('write-data-chunk', chunkPayload(id, 1, replyBytes));
      return { streamed: replyBytes.length, chunks: 1 };
    }, 'The reply arrived out of order: part 1 came where part 0 was due'],
    ['a part that is not what it says', async (id: string) => {
      emitHostEvent('write-data-chunk', { ...chunkPayload(id, 0, replyBytes), bytes: 7 });
      return { streamed: replyBytes.length, chunks: 1 };
    }, `Part 0 of the reply holds ${replyBytes.length} bytes instead of 7`],
    ['a part the host no longer has', async (id: string) => {
      emitHostEvent('write-data-chunk', { streamId: id, seq: 0, bytes: 640, handoff: 'gone' });
      return { streamed: 640, chunks: 1 };
    }, 'The host had no bytes under gone'],
    ['an answer without counts', async () => 'CD1A00', 'The host answered a streamed reply with no count of its parts'],
  ])('fails on %s', async (_name, send, message) => {
    streamingHost(send);
    const { result } = await readRecord();
    expect(result).toEqual({ success: false, message });
  });
});
