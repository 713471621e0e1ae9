import { describe, expect, it } from 'vitest';
import { decodeLog } from './logRecord';
import { readableRows, skippedText } from './readableRows';

const row = (t: number, altitude = '1200') => `${t},101325,0,0,981,0,0,0,3700,981,${altitude}`;

describe('readableRows', () => {
  it.each([
    { name: 'a clean log', text: `${row(1)}\n${row(2)}\n`, times: [1, 2], skipped: 0, problem: null },
    { name: 'a trailing line feed and blank lines', text: `${row(1)}\n\n \r\n${row(2)}\n`, times: [1, 2], skipped: 0, problem: null },
    { name: 'an altitude that is no number', text: `${row(1)}\n${row(2, 'x')}\n${row(3)}`, times: [1, 3], skipped: 1, problem: 'Row 2: the altitude is not a number' },
    { name: 'a time stamp of one space', text: ` ,1,2,3,4,5,6,7,8,9,10\n${row(2)}`, times: [2], skipped: 1, problem: 'Row 1: the time stamp is not a number' },
    { name: 'short lines before a bad field', text: `a,b,c\nhello\n${row(1)}\n${row(2, '?')}`, times: [1], skipped: 3, problem: 'Row 1: 3 fields instead of 11' },
    { name: 'an empty field', text: `${row(1)}\n1,2,,4,5,6,7,8,9,10,11`, times: [1], skipped: 1, problem: 'Row 2: the acceleration X is empty' },
    { name: 'one field', text: `hello\n${row(1)}`, times: [1], skipped: 1, problem: 'Row 1: 1 field instead of 11' },
    { name: 'nothing readable', text: 'a,b,c\n', times: [], skipped: 1, problem: 'Row 1: 3 fields instead of 11' },
  ])('keeps the rows of $name that are numbers throughout', ({ text, times, skipped, problem }) => {
    const readable = readableRows(decodeLog(text));
    expect([...readable.numbers[0]]).toEqual(times);
    expect(readable.numbers.every((column) => column.length === times.length)).toBe(true);
    expect([readable.skipped, readable.firstProblem]).toEqual([skipped, problem]);
  });

  it('keeps the other columns of the rows it keeps, row by row, and the log\'s own arrays when nothing is left out', () => {
    const clean = decodeLog(`${row(1)}\n${row(2)}`);
    expect(readableRows(clean).numbers).toBe(clean.numbers);
    const readable = readableRows(decodeLog(`${row(1, '100')}\n${row(2, 'NaN')}\n${row(3, '300')}`));
    expect([...readable.numbers[10]]).toEqual([100, 300]);
  });

  it('counts rows as the user sees them: a saved file starts with its header', () => {
    expect(readableRows(decodeLog(`${row(1)}\n${row(2, '-')}`), 2).firstProblem).toBe('Row 3: the altitude is not a number');
  });

  it.each([
    [0, null, null],
    [1, 'Row 4: the pressure is not a number', '1 line could not be read and is not charted. Row 4: the pressure is not a number'],
    [1234, 'Row 2: 3 fields instead of 11', '1,234 lines could not be read and are not charted. Row 2: 3 fields instead of 11'],
  ])('says %i lines were left out', (skipped, firstProblem, text) => {
    expect(skippedText({ numbers: [], skipped, firstProblem })).toBe(text);
  });
});
