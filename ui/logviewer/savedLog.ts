// A log saved by the app's CSV export, read back: the column header line, then
// the record exactly as it came from the tag, then one line feed (see
// csvExport.ts). What follows the header is decoded as a record read from a tag,
// so a saved log shows the same charts, summary and export as the tag's own.
import { decodeLog, logColumns, type DecodedLog } from './logRecord';
import { readableRows, type ReadableRows } from './readableRows';

// `readable`: the rows that can be charted, counted from the file's first line (the header).
export type SavedLogReading = { ok: true; log: DecodedLog; readable: ReadableRows } | { ok: false; problem: string };

/** The last part of a path, whichever separator the system uses. */
export function fileNameOf(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return path.slice(cut + 1) || path;
}

const notSaved = (name: string, why: string): SavedLogReading => ({
  ok: false,
  problem: `${name} is not a log saved by Corvane: ${why}`,
});

// The export's header; spaces around a name (as a spreadsheet may add) do not count.
function isColumnHeader(line: string): boolean {
  const names = line.split(',');
  return names.length === logColumns.length && names.every((name, k) => name.trim() === logColumns[k]);
}

/**
 * Reads the content of the file `name`. A file whose header line ends with a
 * carriage return had every line feed turned into CR LF after it was saved (the
 * export writes bare line feeds): they are turned back, so the record is the
 * one the tag sent.
 */
export function readSavedLog(name: string, content: string): SavedLogReading {
  if (content.length === 0) return notSaved(name, 'it is empty');
  // A NUL never occurs in text; U+FFFD stands for bytes that are not UTF-8, which an export never holds.
  if (content.includes('\u0000') || content.includes('\ufffd')) return notSaved(name, 'it is not a text file');
  const headerEnd = content.indexOf('\n');
  const header = headerEnd < 0 ? content : content.slice(0, headerEnd);
  const crlf = header.endsWith('\r');
  if (!isColumnHeader(crlf ? header.slice(0, -1) : header)) return notSaved(name, 'its first line is not the column header');
  let record = headerEnd < 0 ? '' : content.slice(headerEnd + 1);
  if (crlf) record = record.replaceAll('\r\n', '\n');
  // The line feed the export puts after the record.
  if (record.endsWith('\n')) record = record.slice(0, -1);
  const log = decodeLog(record);
  const readable = readableRows(log, 2);
  if (readable.numbers[0].length === 0) {
    return notSaved(name, `it holds no readable row of a log under its header${readable.firstProblem ? ` (${readable.firstProblem})` : ''}`);
  }
  return { ok: true, log, readable };
}
