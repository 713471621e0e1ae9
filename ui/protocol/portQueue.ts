// Device exchanges run one at a time per port, in call order: the host opens a
// port exclusively, so a second exchange started while one is running would be
// refused instead of waiting its turn. An exchange whose signal aborts before its
// turn never starts: its caller is answered at once and the next one moves up.
import { cancelledText } from './cancelCall';

export class PortQueue {
  private readonly tails = new Map<string, Promise<void>>();

  run<T>(port: string, exchange: () => Promise<T>, signal?: AbortSignal): Promise<T> {
    const previous = this.tails.get(port);
    const turn = signal ? () => (signal.aborted ? Promise.reject(cancelledText) : exchange()) : exchange;
    // An idle port starts at once, in the caller's turn; a busy one waits for the last exchange queued.
    const queued = previous ? previous.then(turn) : startNow(turn);
    const tail = queued.then(
      () => {},
      () => {},
    );
    this.tails.set(port, tail);
    // Forget an idle port, so a long session does not keep one entry per port ever used.
    void tail.then(() => {
      if (this.tails.get(port) === tail) this.tails.delete(port);
    });
    return previous && signal ? answerOnAbort(queued, signal) : queued;
  }

  get busyPorts(): number {
    return this.tails.size;
  }
}

function startNow<T>(exchange: () => Promise<T>): Promise<T> {
  try {
    return Promise.resolve(exchange());
  } catch (error) {
    return Promise.reject(error);
  }
}

// The exchange's own outcome, or "Cancelled" as soon as `signal` aborts while it still waits its turn.
function answerOnAbort<T>(queued: Promise<T>, signal: AbortSignal): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const onAbort = () => reject(cancelledText);
    signal.addEventListener('abort', onAbort, { once: true });
    queued.then(resolve, reject).finally(() => signal.removeEventListener('abort', onAbort));
  });
}

// The one queue shared by every client: all of them reach the same ports.
export const deviceExchanges = new PortQueue();
