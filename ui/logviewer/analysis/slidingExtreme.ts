// The largest or smallest value in a window that only ever slides forward: both
// of its ends move up (or stay), so each index enters and leaves the queue once
// and a whole scan costs time in proportion to the samples.

export class SlidingExtreme {
  private readonly queue: Int32Array;
  private head = 0;
  private tail = 0;
  private next = 0;

  /** `side` 1 for the largest value, −1 for the smallest. */
  constructor(
    private readonly values: Float64Array,
    private readonly side: 1 | -1,
  ) {
    this.queue = new Int32Array(values.length);
  }

  /** Index of the extreme value over indices `from`..`to` (inclusive); −1 for an empty window. */
  indexOver(from: number, to: number): number {
    const { values, queue, side } = this;
    for (; this.next <= to && this.next < values.length; this.next++) {
      const incoming = side * values[this.next];
      while (this.tail > this.head && side * values[queue[this.tail - 1]] <= incoming) this.tail--;
      queue[this.tail++] = this.next;
    }
    while (this.head < this.tail && queue[this.head] < from) this.head++;
    return this.head < this.tail && from <= to ? queue[this.head] : -1;
  }
}

export const slidingMaximum = (values: Float64Array) => new SlidingExtreme(values, 1);
export const slidingMinimum = (values: Float64Array) => new SlidingExtreme(values, -1);
