// The store's file list as /store-meta delivers it: records separated by line
// feeds, each "name,size[,ignored]". Invalid records are skipped without a word.
import { leadingIntegerText } from './timeText';

export interface StoreFile {
  readonly name: string;
  readonly size: string; // the size field as it stood in the list
  readonly bytes: bigint; // that size read as an integer
}

export const configFileName = 'config';

// Read leniently: white space and a sign may lead, anything after the digits is ignored.
function readSize(field: string): bigint | null {
  const integer = leadingIntegerText(field);
  if (!integer) return null;
  const value = BigInt(integer.digits);
  return integer.negative ? -value : value;
}

function readRecord(record: string): StoreFile | null {
  const comma = record.indexOf(',');
  if (comma <= 0) return null; // no comma, or an empty name
  const name = record.slice(0, comma);
  const nextComma = record.indexOf(',', comma + 1);
  const size = record.slice(comma + 1, nextComma < 0 ? undefined : nextComma);
  const bytes = readSize(size);
  if (bytes === null || bytes <= 0n) return null;
  return { name, size, bytes };
}

export function parseStoreList(text: string): StoreFile[] {
  const files: StoreFile[] = [];
  for (const record of text.split('\n')) {
    const file = readRecord(record);
    if (file) files.push(file);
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
