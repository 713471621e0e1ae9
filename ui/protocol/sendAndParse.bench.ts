import { bench, describe } from 'vitest';
import { deviceApi } from './deviceApi';
import { replyText, scriptWriteData } from '../testing/scriptedHost';

// /record get replies of full 64-byte packets of log text, decoded by
// sendAndParse behind a scripted host. Time per MiB must stay flat as the
// reply grows: decoding is linear.

const PACKET = 64;
const logLine = '1723000000000,1013.25,0.01,-0.02,9.81,0.1,0.2,0.3,3.71,9.81,12.5\n';

function recordReply(bytes: number): string {
  const reply = new Uint8Array(bytes);
  let at = 0;
  for (let start = 0; start < bytes; start += PACKET) {
    reply.set([0xcd, 0x1a, 0x3d], start);
    for (let i = start + 3; i < start + PACKET; i++) reply[i] = logLine.charCodeAt(at++ % logLine.length);
  }
  return replyText(reply);
}

const operation = deviceApi.apiSchema.paths['/record'].get!;
const frame = ['cd', '0c', '1f', ...Array<string>(31).fill('00')];

for (const [label, bytes] of [
  ['64 KiB', 64 * 1024],
  ['1 MiB', 1024 * 1024],
  ['8 MiB', 8 * 1024 * 1024],
] as const) {
  describe(`/record get reply of ${label}`, () => {
    const reply = recordReply(bytes);
    bench(
      `sendAndParse ${label}`,
      async () => {
        const result = await deviceApi.sendAndParse(frame, operation, 'COM1', 100);
        if (!('data' in result) || result.data.record.length !== (bytes / PACKET) * 61) {
          throw new Error('reply was not decoded whole');
        }
      },
      { setup: () => void scriptWriteData(() => reply), time: 2000 },
    );
  });
}
