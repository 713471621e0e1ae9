// The store's file list as /store-meta delivers it: records separated by line
// feeds, each "name,size[,ignored]". Invalid records are skipped without a word.
import { tagConfigFileName } from '../../workspace/listedLogSizes';

export interface StoreFile {
  readonly name: string;
  readonly size: string; // the size field as it stood in the list
  readonly bytes: bigint; // that size read as an integer
}

export const configFileName = tagConfigFileName;

const plus = 43;
const minus = 45;
const zero = 48;
const nine = 57;
const whiteSpace = /\s/;

// Forward-only search for commas: each comma of the text is looked up once, so
// records without a comma cannot make the whole read quadratic.
class CommaFinder {
  private found = -2; // -2: no search yet; -1: no comma after the last search

  constructor(private readonly text: string) {}

  from(position: number): number {
    if (this.found === -2 || (this.found !== -1 && this.found < position)) this.found = this.text.indexOf(',', position);
    return this.found;
  }
}

// The size field read leniently: white space and a sign may lead, reading stops at
// the first character that is not a digit. Null when no digit follows, or when negative.
function readSize(text: string, from: number, end: number): bigint | null {
  let at = from;
  while (at < end && whiteSpace.test(text[at])) at++;
  const sign = text.charCodeAt(at);
  if (at < end && (sign === plus || sign === minus)) at++;
  const digitsStart = at;
  for (let code = text.charCodeAt(at); at < end && code >= zero && code <= nine; code = text.charCodeAt(++at));
  if (at === digitsStart) return null;
  const digits = text.slice(digitsStart, at);
  const value = digits.length < 16 ? BigInt(Number(digits)) : BigInt(digits);
  return sign === minus && value !== 0n ? null : value;
}

function readRecord(text: string, start: number, end: number, commas: CommaFinder): StoreFile | null {
  const nameEnd = commas.from(start);
  if (nameEnd < 0 || nameEnd >= end || nameEnd === start) return null; // no comma, or an empty name
  let sizeEnd = commas.from(nameEnd + 1);
  if (sizeEnd < 0 || sizeEnd > end) sizeEnd = end;
  const bytes = readSize(text, nameEnd + 1, sizeEnd);
  if (bytes === null || bytes <= 0n) return null;
  return { name: text.slice(start, nameEnd), size: text.slice(nameEnd + 1, sizeEnd), bytes };
}

export interface ListArrival {
  // The records that arrived whole, each with its line feed.
  readonly text: string;
  // Set when a last record came without its line feed: it was cut short on the way and is left out.
  readonly cut: string | null;
}

export const cutListText = 'The list of stored logs arrived incomplete: its last record was cut short and is not shown';

// The tag ends every record with a line feed, so a last record without one did not arrive
// whole ("name,12" may have been "name,1234"): it is dropped rather than listed with a wrong size.
export function wholeRecords(text: string): ListArrival {
  const end = text.lastIndexOf('\n') + 1;
  if (end === text.length) return { text, cut: null };
  return { text: text.slice(0, end), cut: text.slice(end) };
}

// One pass over the text, records in text order.
export function parseStoreList(text: string): StoreFile[] {
  const files: StoreFile[] = [];
  const commas = new CommaFinder(text);
  for (let start = 0; start <= text.length; ) {
    const found = text.indexOf('\n', start);
    const end = found < 0 ? text.length : found;
    const file = readRecord(text, start, end, commas);
    if (file) files.push(file);
    start = end + 1;
  }
  return files;
}

// The configuration file counts towards the total but is never shown as a row.
export function shownFiles(files: readonly StoreFile[]): StoreFile[] {
  return files.filter((file) => file.name !== configFileName);
}

// The store's total; 32 bytes or less count as an empty store.
export function totalSize(files: readonly StoreFile[]): bigint {
  let total = 0n;
  for (const file of files) total += file.bytes;
  return total <= 32n ? 0n : total;
}
