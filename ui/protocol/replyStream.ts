// A reply handed over while it is read: write_data called with a streamId sends
// "write-data-chunk" events {streamId, seq, bytes, handoff}, seq counting from 0,
// each chunk's `bytes` reply bytes left with the host under the name `handoff`
// (read as they are, binary), and sends more only as the page acknowledges them
// with ack_stream. The call ends once the page took every chunk and answers
// {streamed, chunks}: how many bytes and chunks it sent, so that a chunk that
// never came cannot go unnoticed.
import { handedOver, invoke, listen } from '../host/backend';
import { errorText } from '../host/errorText';

export interface ReplyChunk {
  streamId: string;
  seq: number;
  bytes: number;
  handoff: string;
}

export interface StreamEnd {
  streamed: number;
  chunks: number;
}

export interface FollowedStream {
  streamId: string;
  /** Why the stream cannot be trusted (a chunk missing or out of order, the reader failed), if it cannot. */
  readonly failure: string | null;
  /** Settles once every chunk that came so far has been taken. */
  drained(): Promise<void>;
  /** Checks the call's answer against what came (after drained()); answers the failure text, or null when all came. */
  check(answer: unknown): string | null;
  stop(): void;
}

let calls = 0;

function isStreamEnd(answer: unknown): answer is StreamEnd {
  const end = answer as StreamEnd | null;
  return typeof end === 'object' && end !== null && Number.isInteger(end.streamed) && Number.isInteger(end.chunks);
}

// Follows one call's chunks: each is handed to `take` in order and acknowledged once taken.
export function followReplyStream(take: (bytes: Uint8Array) => void): FollowedStream {
  const streamId = `stream-${Date.now().toString(36)}-${++calls}`;
  let next = 0;
  let received = 0;
  let failure: string | null = null;
  // Chunks are read as soon as they are announced and taken one after another, in order;
  // each is acknowledged once taken.
  let taking: Promise<void> = Promise.resolve();
  const takeChunk = async ({ seq, bytes: size }: ReplyChunk, reading: Promise<Uint8Array>): Promise<void> => {
    if (failure !== null) return;
    try {
      const bytes = await reading;
      if (bytes.length !== size) throw new Error(`Part ${seq} of the reply holds ${bytes.length} bytes instead of ${size}`);
      received += bytes.length;
      take(bytes);
    } catch (error) {
      failure = errorText(error);
      return;
    }
    // Unacknowledged, the host sends nothing more and fails the call in time; the failure comes from there.
    invoke('ack_stream', { streamId, seq }).catch((error) => {
      failure ??= `The host was not told that part ${seq} of the reply arrived: ${errorText(error)}`;
    });
  };
  const stop = listen<ReplyChunk>('write-data-chunk', (chunk) => {
    if (chunk?.streamId !== streamId || failure !== null) return;
    if (chunk.seq !== next) {
      failure = `The reply arrived out of order: part ${chunk.seq} came where part ${next} was due`;
      return;
    }
    next++;
    const reading = handedOver(chunk.handoff);
    // Its failure is taken in order, by takeChunk; until then it is not left unhandled.
    reading.catch(() => {});
    taking = taking.then(() => takeChunk(chunk, reading));
  });
  return {
    streamId,
    get failure() {
      return failure;
    },
    drained: () => taking,
    check(answer) {
      if (failure !== null) return failure;
      if (!isStreamEnd(answer)) return 'The host answered a streamed reply with no count of its parts';
      if (answer.chunks !== next || answer.streamed !== received) {
        return `The reply was cut short on its way: ${received} of ${answer.streamed} bytes arrived`;
      }
      return null;
    },
    stop,
  };
}
