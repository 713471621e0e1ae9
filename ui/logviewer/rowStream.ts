// A log's rows decoded while its text arrives: every piece's whole lines are
// decoded at once, so that when the last piece comes only its last lines are
// left. The rows, their numbers and their places in the text are exactly those
// decodeLog finds in the whole text: lines are decoded one by one, whichever
// piece brings them.
import { capacityFor, grown } from './growth';
import { DecodedLog, decodeRows, fieldCount, type DecodedRows } from './logRecord';

const lineFeed = '\n';

export class RowStream {
  private count = 0;
  private capacity = 0;
  private numbers: Float64Array[] = Array.from({ length: fieldCount }, () => new Float64Array(0));
  private starts = new Uint32Array(0);
  private ends = new Uint32Array(0);
  // The text after the last line feed so far, and where it begins in the whole text.
  private tail = '';
  private tailStart = 0;
  // The tail's characters as bytes while every piece came with its bytes; null once one did not.
  private tailBytes: Uint8Array | null = new Uint8Array(0);
  private finished = false;

  /** Rows decoded so far. */
  get rows(): number {
    return this.count;
  }

  /** Characters taken so far. */
  get length(): number {
    return this.tailStart + this.tail.length;
  }

  /**
   * Takes the next piece of the text; decodes the lines it completes. `bytes`, when given, are
   * the piece's characters as bytes (latin-1), which the decoding reads instead of the text.
   */
  push(piece: string, bytes?: Uint8Array): void {
    if (this.finished) throw new Error('The log was already complete');
    const known = bytes !== undefined && bytes.length === piece.length && this.tailBytes !== null ? bytes : null;
    const lastFeed = piece.lastIndexOf(lineFeed);
    if (lastFeed < 0) {
      this.tail += piece;
      this.tailBytes = known && joined(this.tailBytes!, known, known.length, false);
      return;
    }
    const whole = this.tail + piece.slice(0, lastFeed + 1);
    const codes = known ? joined(this.tailBytes!, known, lastFeed + 1, true) : undefined;
    this.append(decodeRows(whole, codes), this.tailStart);
    this.tailStart += whole.length;
    this.tail = piece.slice(lastFeed + 1);
    this.tailBytes = known && known.slice(lastFeed + 1);
  }

  /** The number columns of the rows so far (views, valid until the next push). */
  numbersSoFar(): Float64Array[] {
    return this.numbers.map((column) => column.subarray(0, this.count));
  }

  /**
   * The decoded log of `text`, the text taken piece by piece or the part of it up to its last line
   * feed (the lines that arrived whole): a last line without its line feed is decoded only when the
   * text holds it.
   */
  finish(text: string): DecodedLog {
    if (this.finished) throw new Error('The log was already complete');
    const taken = this.length;
    if (text.length !== taken && text.length !== this.tailStart) {
      throw new Error(`The log's text (${text.length} characters) is not the ${taken} characters that arrived`);
    }
    this.finished = true;
    if (text.length === taken && this.tail !== '') this.append(decodeRows(this.tail), this.tailStart);
    // Mostly full arrays are cut down as views; mostly empty ones copied, so that their spare room is freed.
    const n = this.count;
    const cut = n * 4 >= this.capacity * 3 ? 'subarray' : 'slice';
    return new DecodedLog(text, this.numbers.map((column) => column[cut](0, n)), this.starts[cut](0, n), this.ends[cut](0, n));
  }

  private append(rows: DecodedRows, offset: number): void {
    const added = rows.starts.length;
    if (added === 0) return;
    this.reserve(this.count + added);
    for (let k = 0; k < fieldCount; k++) this.numbers[k].set(rows.numbers[k], this.count);
    for (let r = 0; r < added; r++) {
      this.starts[this.count + r] = rows.starts[r] + offset;
      this.ends[this.count + r] = rows.ends[r] + offset;
    }
    this.count += added;
  }

  /** Room for `needed` rows, so that a log whose size is known is not copied while it grows; doubles when more come. */
  reserve(needed: number): void {
    if (needed <= this.capacity) return;
    this.capacity = capacityFor(this.capacity, needed);
    this.numbers = this.numbers.map((old) => grown(old, new Float64Array(this.capacity), this.count));
    this.starts = grown(this.starts, new Uint32Array(this.capacity), this.count);
    this.ends = grown(this.ends, new Uint32Array(this.capacity), this.count);
  }
}

// `head` and the first `count` of `bytes` in one array, with a line feed after them when `fed`.
function joined(head: Uint8Array, bytes: Uint8Array, count: number, fed: boolean): Uint8Array {
  const out = new Uint8Array(head.length + count + (fed ? 1 : 0));
  out.set(head);
  out.set(bytes.subarray(0, count), head.length);
  if (fed) out[out.length - 1] = 0x0a;
  return out;
}
