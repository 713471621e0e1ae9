// A stored log's record text: lines separated by line feeds, each valid line
// eleven non-empty comma-separated fields. Decoding keeps the text and notes
// where the valid lines are; field texts are cut from it only when asked for,
// and every field is read as a number in the same pass, straight into typed
// arrays. A log of 250 000 rows thus costs the text plus about 100 bytes a row
// instead of millions of small strings.

export const logColumns = [
  'timestamp',
  'raw_pressure',
  'accel_x',
  'accel_y',
  'accel_z',
  'gyro_x',
  'gyro_y',
  'gyro_z',
  'voltage',
  'filtered mag',
  'filtered altitude',
] as const;

export const fieldCount = logColumns.length;

/**
 * A field read as a number: leading white space (any Unicode white space)
 * skipped, an optional sign, "0x"/"0X" for hexadecimal, digits up to the first
 * character that is not a digit of that base; NaN when no digit was read.
 * These are exactly the rules of the language's parseInt without a radix.
 */
export function readNumber(field: string): number {
  return parseInt(field);
}

/** A read-only list whose entries are made when they are read. */
export interface ReadonlyList<T> extends Iterable<T> {
  readonly length: number;
  /** The entry at `index`, counted from the end when negative; undefined outside the list. */
  at(index: number): T | undefined;
}

class LazyList<T> implements ReadonlyList<T> {
  constructor(
    readonly length: number,
    private readonly entry: (index: number) => T,
  ) {}

  at(index: number): T | undefined {
    let i = Math.trunc(index) || 0;
    if (i < 0) i += this.length;
    return i >= 0 && i < this.length ? this.entry(i) : undefined;
  }

  *[Symbol.iterator](): Iterator<T> {
    for (let i = 0; i < this.length; i++) yield this.entry(i);
  }
}

export class DecodedLog {
  /** The valid lines in record order, each as its 11 field texts (not trimmed); a new list on every read. */
  readonly rows: ReadonlyList<readonly string[]>;
  /** 11 lists: list k holds field k of every row, in row order. */
  readonly columns: readonly ReadonlyList<string>[];
  #lines: readonly string[] | undefined;

  constructor(
    /** The record text exactly as it arrived. */
    readonly text: string,
    /** 11 arrays: entry r of array k is field k of row r read as a number (not divided). */
    readonly numbers: readonly Float64Array[],
    private readonly rowStarts: Uint32Array,
    private readonly rowEnds: Uint32Array,
  ) {
    const count = rowStarts.length;
    this.rows = new LazyList(count, (r) => text.slice(rowStarts[r], rowEnds[r]).split(','));
    this.columns = logColumns.map((_, k) => new LazyList(count, (r) => this.field(r, k)));
  }

  /** Every line of the text split at line feeds, including empty and invalid lines; made on first read. */
  get lines(): readonly string[] {
    return (this.#lines ??= this.text.split('\n'));
  }

  private field(row: number, column: number): string {
    const end = this.rowEnds[row];
    let start = this.rowStarts[row];
    for (let k = 0; k < column; k++) start = this.text.indexOf(',', start) + 1;
    const comma = this.text.indexOf(',', start);
    return this.text.slice(start, comma < 0 || comma > end ? end : comma);
  }
}

const comma = 44;
const lineFeed = 10;
const minus = 45;
const plus = 43;
const zero = 48;
const nine = 57;
const smallX = 120;
const capitalX = 88;
// Up to 15 decimal digits a running value × 10 + digit stays exact in a double.
const exactDigits = 15;

class RowStore {
  count = 0;
  numbers: Float64Array[];
  starts: Uint32Array;
  ends: Uint32Array;

  constructor(private capacity: number) {
    this.numbers = logColumns.map(() => new Float64Array(capacity));
    this.starts = new Uint32Array(capacity);
    this.ends = new Uint32Array(capacity);
  }

  /** Makes sure row `count` can be written. */
  reserve(): void {
    if (this.count < this.capacity) return;
    this.capacity *= 2;
    this.numbers = this.numbers.map((old) => grown(old, new Float64Array(this.capacity)));
    this.starts = grown(this.starts, new Uint32Array(this.capacity));
    this.ends = grown(this.ends, new Uint32Array(this.capacity));
  }

  /** Arrays of exactly `count` entries, so that no spare room stays allocated. */
  trimmed(): { numbers: Float64Array[]; starts: Uint32Array; ends: Uint32Array } {
    const n = this.count;
    if (n === this.capacity) return this;
    return { numbers: this.numbers.map((a) => a.slice(0, n)), starts: this.starts.slice(0, n), ends: this.ends.slice(0, n) };
  }
}

function grown<T extends Float64Array | Uint32Array>(old: T, bigger: T): T {
  bigger.set(old as never);
  return bigger;
}

/**
 * Splits a record text into lines and rows. A line is a row when it splits at
 * commas into exactly 11 fields, none of them empty (a field of only spaces is
 * not empty). Every field of a row is read as by `readNumber`.
 */
export function decodeLog(text: string): DecodedLog {
  if (typeof text !== 'string') throw new TypeError('The reply held no log record');
  const n = text.length;
  // Tag lines run about 45 characters; the store doubles when a record has shorter ones.
  const store = new RowStore(Math.max(64, Math.ceil(n / 40)));
  let i = 0;
  for (;;) {
    // One line per pass; i is the index of its first character.
    const lineStart = i;
    store.reserve();
    const row = store.count;
    const numbers = store.numbers;
    let field = 0;
    let valid = true;
    let c = text.charCodeAt(i);
    for (;;) {
      // One field per pass; c is its first character (NaN past the end of the text).
      const fieldStart = i;
      const negative = c === minus;
      if (negative || c === plus) c = text.charCodeAt(++i);
      const digitsStart = i;
      let value = 0;
      while (c >= zero && c <= nine) {
        value = value * 10 + (c - zero);
        c = text.charCodeAt(++i);
      }
      const digits = i - digitsStart;
      // Anything else (white space first, hexadecimal, long numbers, no digit) goes the general way.
      const plain = digits > 0 && digits <= exactDigits && !(digits === 1 && value === 0 && (c === smallX || c === capitalX));
      while (c !== comma && c !== lineFeed && i < n) c = text.charCodeAt(++i);
      if (i === fieldStart) {
        valid = false;
      } else if (field < fieldCount) {
        numbers[field][row] = plain ? (negative ? -value : value) : readNumber(text.slice(fieldStart, i));
      }
      field++;
      if (c !== comma) break;
      if (!valid || field === fieldCount) {
        // An empty field or a twelfth one: the line cannot be a row.
        valid = false;
        const next = text.indexOf('\n', i);
        i = next < 0 ? n : next;
        break;
      }
      c = text.charCodeAt(++i);
    }
    if (valid && field === fieldCount) {
      store.starts[row] = lineStart;
      store.ends[row] = i;
      store.count++;
    }
    if (i >= n) break;
    i++;
  }
  const { numbers, starts, ends } = store.trimmed();
  return new DecodedLog(text, numbers, starts, ends);
}
