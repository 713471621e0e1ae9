import { describe, expect, it } from 'vitest';
import { csvContent } from './csvExport';
import { decodeLog, logColumns } from './logRecord';
import { fileNameOf, readSavedLog } from './savedLog';

const header = logColumns.join(',');
const row = (t: number) => `${t},101325,-3,4,981,0,-1,2,3700,981,${1200 + t}`;
const record = [row(0), row(20), '', 'not,a,row', row(40), `${row(60)}\r`].join('\n');

function read(content: string) {
  const reading = readSavedLog('flight.csv', content);
  if (!reading.ok) throw new Error(reading.problem);
  return reading.log;
}

describe('readSavedLog', () => {
  it('reads an exported log back to the same record, rows and numbers, bit for bit', () => {
    const original = decodeLog(record);
    const back = read(csvContent(original));
    expect(back.text).toBe(original.text);
    expect([...back.rows]).toEqual([...original.rows]);
    expect(back.numbers).toEqual(original.numbers);
  });

  it('reads a record that itself ended with a line feed', () => {
    expect(read(csvContent(decodeLog(`${record}\n`))).text).toBe(`${record}\n`);
  });

  it('turns CR LF back into line feeds when the whole file was converted', () => {
    const converted = csvContent(decodeLog(record)).replaceAll('\n', '\r\n');
    expect(read(converted).text).toBe(record);
  });

  it.each([
    ['spaces around the names', logColumns.map((name) => ` ${name}  `).join(',')],
    ['no final line feed', header],
  ])('accepts a header with %s', (_, line) => {
    const log = read(`${line}\n${row(0)}\n${row(20)}`);
    expect(log.rows.length).toBe(2);
  });

  it.each([
    ['an empty file', '', 'it is empty'],
    ['a binary file', `\u0089PNG\r\n\u001a\n\u0000\u0000\u0000\rIHDR`, 'it is not a text file'],
    ['bytes that are not UTF-8', `${header}\n${row(0)}\ufffd\n`, 'it is not a text file'],
    ['a file without the header', `${row(0)}\n${row(20)}\n`, 'its first line is not the column header'],
    ['a header missing a column', `${logColumns.slice(1).join(',')}\n${row(0)}\n`, 'its first line is not the column header'],
    ['columns in another order', `${[...logColumns].reverse().join(',')}\n${row(0)}\n`, 'its first line is not the column header'],
    ['a header alone', `${header}\n`, 'it holds no readable row of a log under its header'],
    ['lines that are no rows', `${header}\na,b,c\nhello\n1,2\n`, 'it holds no readable row of a log under its header (Row 2: 3 fields instead of 11)'],
    ['rows of words', `${header}\n${header}\n`, 'it holds no readable row of a log under its header (Row 2: the time stamp is not a number)'],
  ])('names the file and what is wrong with %s', (_, content, why) => {
    expect(readSavedLog('flight.csv', content)).toEqual({ ok: false, problem: `flight.csv is not a log saved by Corvane: ${why}` });
  });

  it('reads a 50 MB file', () => {
    const line = row(123456);
    const rows = Math.ceil((50 * 1024 * 1024) / (line.length + 1));
    const content = `${header}\n${`${line}\n`.repeat(rows)}`;
    const log = read(content);
    expect(log.rows.length).toBe(rows);
    expect(log.numbers[10][rows - 1]).toBe(1200 + 123456);
    // Its own time: the machine that runs the tests may be busy.
  }, 30_000);
});

describe('fileNameOf', () => {
  it.each([
    ['/home/ada/flights/launch 1.csv', 'launch 1.csv'],
    ['C:\\Users\\ada\\launch.csv', 'launch.csv'],
    ['launch.csv', 'launch.csv'],
  ])('names %s as %s', (path, name) => expect(fileNameOf(path)).toBe(name));
});
