// A stored log's record text: lines separated by line feeds, each valid line
// eleven non-empty comma-separated fields. Decoding keeps the text and notes
// where the valid lines are; field texts are cut from it only when asked for,
// and every field is read as a number in the same pass, straight into typed
// arrays. A log of 250 000 rows thus costs the text plus about 100 bytes a row
// instead of millions of small strings.
import { capacityFor, grown } from './growth';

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
    /** 11 arrays: entry r of array k is field k of row r read as a number (not divided). Read only. */
    readonly numbers: readonly Float64Array[],
    private readonly rowStarts: Uint32Array,
    private readonly rowEnds: Uint32Array,
  ) {
    const count = rowStarts.length;
    this.rows = new LazyList(count, (r) => text.slice(rowStarts[r], rowEnds[r]).split(','));
    this.columns = logColumns.map((_, k) => new LazyList(count, (r) => this.field(r, k)));
  }

  /** Where row `row`'s line starts in the text. */
  rowStart(row: number): number {
    return this.rowStarts[row];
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
    this.capacity = capacityFor(this.capacity, this.count + 1, 0);
    this.numbers = this.numbers.map((old) => grown(old, new Float64Array(this.capacity), this.count));
    this.starts = grown(this.starts, new Uint32Array(this.capacity), this.count);
    this.ends = grown(this.ends, new Uint32Array(this.capacity), this.count);
  }

  /**
   * Arrays of `count` entries. Mostly full ones are cut down as views (no copy);
   * mostly empty ones, left by records with many invalid lines, are copied so
   * that their spare room is freed.
   */
  trimmed(): { numbers: Float64Array[]; starts: Uint32Array; ends: Uint32Array } {
    const n = this.count;
    const cut = n * 4 >= this.capacity * 3 ? 'subarray' : 'slice';
    return { numbers: this.numbers.map((a) => a[cut](0, n)), starts: this.starts[cut](0, n), ends: this.ends[cut](0, n) };
  }
}

/**
 * The text as one code unit per character, with a line feed added at the end
 * so that the scan never reads past it. Tag records are ASCII, which the
 * encoder copies as bytes; other text gets 16-bit units.
 */
function codeUnits(text: string): Uint8Array | Uint16Array {
  const n = text.length;
  const bytes = new Uint8Array(n + 1);
  const { read, written } = new TextEncoder().encodeInto(text, bytes);
  if (read === n && written === n) {
    bytes[n] = lineFeed;
    return bytes;
  }
  const units = new Uint16Array(n + 1);
  for (let i = 0; i < n; i++) units[i] = text.charCodeAt(i);
  units[n] = lineFeed;
  return units;
}

/**
 * Room for as many rows as the text has lines when its lines are 32 characters
 * long on average or more (a tag's run about 45); a text of many short lines,
 * junk more likely than rows, starts small and the store grows as rows turn up.
 */
function rowsToExpect(codes: Uint8Array | Uint16Array, n: number): number {
  let lines = 0;
  for (let at = codes.indexOf(lineFeed); at >= 0; at = codes.indexOf(lineFeed, at + 1)) lines++;
  return lines * 32 <= n ? lines : Math.min(lines, 1 << 16);
}

/**
 * Splits a record text into lines and rows. A line is a row when it splits at
 * commas into exactly 11 fields, none of them empty (a field of only spaces is
 * not empty). Every field of a row is read as by `readNumber`.
 */
export function decodeLog(text: string): DecodedLog {
  if (typeof text !== 'string') throw new TypeError('The reply held no log record');
  const { numbers, starts, ends } = decodeRows(text);
  return new DecodedLog(text, numbers, starts, ends);
}

/** The rows of a text as `decodeLog` finds them: their numbers and where each row's line starts and ends. */
export interface DecodedRows {
  numbers: Float64Array[];
  starts: Uint32Array;
  ends: Uint32Array;
}

/**
 * `codes`: the text's characters as bytes (each below 256) followed by one line feed, when the
 * caller has them already; they spare turning the text into code units again.
 */
export function decodeRows(text: string, codes: Uint8Array | Uint16Array = codeUnits(text)): DecodedRows {
  if (codes.length !== text.length + 1 || codes[text.length] !== lineFeed) throw new Error('The code units do not match the text');
  const store = new RowStore(rowsToExpect(codes, text.length));
  scanRows(text, codes, store);
  return store.trimmed();
}

// The scan alone, so that the engine's optimised loop has nothing after it that
// it ran too rarely to have seen.
function scanRows(text: string, codes: Uint8Array | Uint16Array, store: RowStore): void {
  const n = text.length;
  let i = 0;
  let c = codes[0];
  for (;;) {
    // One line per pass; i is the index of its first character, c that character.
    const lineStart = i;
    store.reserve();
    const row = store.count;
    const numbers = store.numbers;
    let field = 0;
    let valid = true;
    for (;;) {
      // One field per pass; i is the index of its first character, c that character.
      const fieldStart = i;
      const negative = c === minus;
      if (negative || c === plus) c = codes[++i];
      const digitsStart = i;
      let value = 0;
      while (c >= zero && c <= nine) {
        value = value * 10 + (c - zero);
        c = codes[++i];
      }
      const digits = i - digitsStart;
      // Anything else (white space first, hexadecimal, long numbers, no digit) goes the general way.
      const plain = digits > 0 && digits <= exactDigits && !(digits === 1 && value === 0 && (c === smallX || c === capitalX));
      while (c !== comma && c !== lineFeed) c = codes[++i];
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
        i = codes.indexOf(lineFeed, i);
        break;
      }
      c = codes[++i];
    }
    if (valid && field === fieldCount) {
      store.starts[row] = lineStart;
      store.ends[row] = i;
      store.count++;
    }
    if (i >= n) return;
    c = codes[++i];
  }
}
