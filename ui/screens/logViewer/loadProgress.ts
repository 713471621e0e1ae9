// What the loading prompt says while a log comes off the tag: how much of it has
// arrived, against the size the list of stored logs gave when that is known.
import { receivedText } from '../../format/receivedText';
import { partText } from '../../format/sizeText';
import { fieldBytesReceived } from '../../protocol/packetPayload';

export interface LoadProgress {
  // Empty before anything is known.
  text: string;
  // Share of the log received, 0 to 1; null when the size is not known.
  fraction: number | null;
}

// `replyBytes`: reply bytes received so far, null before the first report; `expected`: the log's listed size.
export function loadProgress(replyBytes: number | null, expected: bigint | null): LoadProgress {
  // The reply carries packet headers too; the log's size counts its text only.
  const received = BigInt(replyBytes === null ? 0 : fieldBytesReceived(replyBytes));
  if (expected === null || expected <= 0n) return { text: replyBytes === null ? '' : receivedText(Number(received)), fraction: null };
  // The last packet is padded: a little more than the size may arrive.
  const shown = received < expected ? received : expected;
  return { text: partText(shown, expected), fraction: Number(shown) / Number(expected) };
}
