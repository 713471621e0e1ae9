// Device exchanges run one at a time per port, in call order: the host opens a
// port exclusively, so a second exchange started while one is running would be
// refused instead of waiting its turn.
export class PortQueue {
  private readonly tails = new Map<string, Promise<void>>();

  run<T>(port: string, exchange: () => Promise<T>): Promise<T> {
    const previous = this.tails.get(port);
    // An idle port starts at once, in the caller's turn; a busy one waits for the last exchange queued.
    const result = previous ? previous.then(exchange) : startNow(exchange);
    const tail = result.then(
      () => {},
      () => {},
    );
    this.tails.set(port, tail);
    // Forget an idle port, so a long session does not keep one entry per port ever used.
    void tail.then(() => {
      if (this.tails.get(port) === tail) this.tails.delete(port);
    });
    return result;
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

// The one queue shared by every client: all of them reach the same ports.
export const deviceExchanges = new PortQueue();
