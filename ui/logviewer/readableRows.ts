// The rows of a log that can be charted: every field a number. A line that is no
// row (not eleven fields, or an empty one) and a row with a field that is not a
// number are left out, and the viewer says how many and where the first one was,
// instead of a chart of nothing or a filter that gives up on the whole log.
import { fieldCount, type DecodedLog } from './logRecord';

export interface ReadableRows {
  /** The number columns of the readable rows, as DecodedLog's `numbers`: the log's own arrays when every row is readable. */
  numbers: readonly Float64Array[];
  /** Lines with text that were left out; lines that are empty or only white space do not count. */
  skipped: number;
  /** Why the first of them was left out, as "Row 3: the altitude is not a number"; null when none was. */
  firstProblem: string | null;
}

// What each column holds, as the message about it names it.
const columnNames = [
  'the time stamp',
  'the pressure',
  'the acceleration X',
  'the acceleration Y',
  'the acceleration Z',
  'the angular velocity X',
  'the angular velocity Y',
  'the angular velocity Z',
  'the voltage',
  'the acceleration magnitude',
  'the altitude',
];

function lineProblem(line: string): string {
  const fields = line.split(',');
  if (fields.length !== fieldCount) return `${fields.length} ${fields.length === 1 ? 'field' : 'fields'} instead of ${fieldCount}`;
  const empty = fields.findIndex((field) => field === '');
  return `${columnNames[empty]} is empty`;
}

// A field of more than 308 digits reads as infinite: no more a number the charts or the filter can use.
function allFinite(numbers: readonly Float64Array[], count: number): boolean {
  for (const column of numbers) {
    for (let r = 0; r < count; r++) if (!Number.isFinite(column[r])) return false;
  }
  return true;
}

// Lines but a last empty one (the line feed that ends a record); other empty lines count, and
// send the caller the long way, which tells them from lines that are no rows.
function linesWithText(text: string): number {
  let lines = 0;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) lines++;
  return text.length === 0 || text.endsWith('\n') ? lines : lines + 1;
}

function firstNaN(numbers: readonly Float64Array[], row: number): number {
  for (let k = 0; k < fieldCount; k++) if (!Number.isFinite(numbers[k][row])) return k;
  return -1;
}

/**
 * The readable rows of `log`. `firstRow` is the number the record's first line has where the user
 * sees it: 1 for a tag's log, 2 for a saved file, whose first line is the column header.
 */
export function readableRows(log: DecodedLog, firstRow = 1): ReadableRows {
  const { text, numbers } = log;
  const count = log.rows.length;
  // The common case at the cost of two passes over typed arrays and the text's line feeds:
  // every row a number throughout, and a row on every line but a last empty one.
  if (allFinite(numbers, count) && count === linesWithText(text)) return { numbers, skipped: 0, firstProblem: null };
  const keep = new Uint8Array(count).fill(1);
  let kept = count;
  let skipped = 0;
  let firstProblem: string | null = null;
  let row = 0;
  let line = 0;
  for (let start = 0; start <= text.length; line++) {
    let end = text.indexOf('\n', start);
    if (end < 0) end = text.length;
    if (row < count && log.rowStart(row) === start) {
      const bad = firstNaN(numbers, row);
      if (bad >= 0) {
        keep[row] = 0;
        kept--;
        skipped++;
        firstProblem ??= `Row ${line + firstRow}: ${columnNames[bad]} is not a number`;
      }
      row++;
    } else if (text.slice(start, end).trim() !== '') {
      skipped++;
      firstProblem ??= `Row ${line + firstRow}: ${lineProblem(text.slice(start, end))}`;
    }
    start = end + 1;
  }
  if (kept === count) return { numbers, skipped, firstProblem };
  const compact = numbers.map((column) => {
    const out = new Float64Array(kept);
    let at = 0;
    for (let r = 0; r < count; r++) if (keep[r]) out[at++] = column[r];
    return out;
  });
  return { numbers: compact, skipped, firstProblem };
}

/** What the viewer says of the lines left out; null when none was. */
export function skippedText({ skipped, firstProblem }: ReadableRows): string | null {
  if (skipped === 0) return null;
  return `${skipped.toLocaleString('en-US')} ${skipped === 1 ? 'line' : 'lines'} could not be read and ${skipped === 1 ? 'is' : 'are'} not charted. ${firstProblem}`;
}
