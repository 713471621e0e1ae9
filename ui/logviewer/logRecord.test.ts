import { describe, expect, it } from 'vitest';
import { decodeLog, logColumns, readNumber } from './logRecord';

const row = '1000,101325,0,0,981,0,0,0,3700,981,1200';

describe('readNumber', () => {
  it.each([
    ['1234', 1234],
    ['-12', -12],
    ['+12', 12],
    [' 5', 5],
    ['\t\r 5', 5],
    ['\u00a0\u2003\u3000\ufeff7', 7],
    ['5 ', 5],
    ['1234\r', 1234],
    ['12.9', 12],
    ['12abc', 12],
    ['1e309', 1],
    ['0x10', 16],
    ['0X1f', 31],
    ['-0x10', -16],
    ['00x5', 0],
    ['007', 7],
    ['-0', -0],
    ['9007199254740993', 9007199254740992],
    ['', NaN],
    [' ', NaN],
    ['abc', NaN],
    ['+', NaN],
    ['-', NaN],
    ['-0x', NaN],
    ['0xg', NaN],
    ['.5', NaN],
  ])('reads %j as %d', (field, value) => {
    expect(Object.is(readNumber(field), value)).toBe(true);
  });
});

describe('decodeLog', () => {
  it('names the eleven columns in index order', () => {
    expect(logColumns.join(',')).toBe(
      'timestamp,raw_pressure,accel_x,accel_y,accel_z,gyro_x,gyro_y,gyro_z,voltage,filtered mag,filtered altitude',
    );
  });

  it.each([
    { name: 'one line and a final line feed', text: `${row}\n`, lines: [row, ''], rows: [row] },
    { name: 'no final line feed', text: row, lines: [row], rows: [row] },
    { name: 'an empty text', text: '', lines: [''], rows: [] },
    { name: 'only line feeds', text: '\n\n', lines: ['', '', ''], rows: [] },
    { name: 'carriage returns kept', text: `${row}\r\n${row}\r\n`, lines: [`${row}\r`, `${row}\r`, ''], rows: [`${row}\r`, `${row}\r`] },
    { name: '10 fields', text: '1,2,3,4,5,6,7,8,9,10', lines: ['1,2,3,4,5,6,7,8,9,10'], rows: [] },
    { name: '12 fields', text: `${row},5\n${row}`, lines: [`${row},5`, row], rows: [row] },
    { name: 'two adjacent commas', text: '1,2,,4,5,6,7,8,9,10,11', lines: ['1,2,,4,5,6,7,8,9,10,11'], rows: [] },
    { name: 'a trailing comma', text: '1,2,3,4,5,6,7,8,9,10,', lines: ['1,2,3,4,5,6,7,8,9,10,'], rows: [] },
    { name: 'a leading comma', text: ',2,3,4,5,6,7,8,9,10,11', lines: [',2,3,4,5,6,7,8,9,10,11'], rows: [] },
    { name: 'a field of one space', text: '1, ,3,4,5,6,7,8,9,10,11', lines: ['1, ,3,4,5,6,7,8,9,10,11'], rows: ['1, ,3,4,5,6,7,8,9,10,11'] },
    { name: 'a carriage return as last field', text: '1,2,3,4,5,6,7,8,9,10,\r', lines: ['1,2,3,4,5,6,7,8,9,10,\r'], rows: ['1,2,3,4,5,6,7,8,9,10,\r'] },
    { name: 'a header and junk between rows', text: `${logColumns.join(',')}\n${row}\nnoise\n${row}`, lines: [logColumns.join(','), row, 'noise', row], rows: [logColumns.join(','), row, row] },
  ])('splits $name into lines and rows', ({ text, lines, rows }) => {
    const log = decodeLog(text);
    expect(log.lines).toEqual(lines);
    const expectedRows = rows.map((line) => line.split(','));
    expect([...log.rows]).toEqual(expectedRows);
    expect(log.columns.map((column) => [...column])).toEqual(logColumns.map((_, k) => expectedRows.map((fields) => fields[k])));
    expect(log.numbers.map((numbers) => [...numbers])).toEqual(
      logColumns.map((_, k) => expectedRows.map((fields) => readNumber(fields[k]))),
    );
  });

  // Every field, however unusual, must read exactly as readNumber reads its text.
  it('reads every field of every row as readNumber does', () => {
    const odd = [
      ' 5', '\t-7', '+3', '-0', '0', '12.9', '12abc', '0x10', '0Xff', '-0x1A', '+0x', '-0x', '00x5', '1e309', '+', '-',
      'abc', ' ', '\u00a0 9', '\u2028', '123456789012345', '-123456789012345', '1234567890123456', '99999999999999999999999',
      '0x1fffffffffffff1', '8895406294410926980', '1200\r', '7\u00e9', '0x', '9007199254740993',
    ];
    const lines: string[] = [];
    for (let start = 0; start < odd.length; start += 3) {
      lines.push(Array.from({ length: 11 }, (_, k) => odd[(start + k) % odd.length]).join(','));
    }
    const log = decodeLog(lines.join('\r\n'));
    expect(log.rows.length).toBe(lines.length);
    let checked = 0;
    [...log.rows].forEach((fields, r) =>
      fields.forEach((field, k) => {
        const expected = readNumber(field);
        if (!Object.is(log.numbers[k][r], expected)) throw new Error(`row ${r} field ${k} ${JSON.stringify(field)}: ${log.numbers[k][r]} != ${expected}`);
        checked++;
      }),
    );
    expect(checked).toBe(lines.length * 11);
  });

  it('keeps every row of a record of more short lines than the store first makes room for', () => {
    const count = 70_000;
    const lines = Array.from({ length: count }, (_, r) => Array.from({ length: 11 }, (_, k) => (r + k) % 10).join(','));
    const log = decodeLog(lines.join('\n'));
    expect(log.rows.length).toBe(count);
    expect(log.numbers.every((numbers) => numbers.length === count)).toBe(true);
    expect(log.rows.at(4321)).toEqual(lines[4321].split(','));
    expect(log.numbers[10][count - 1]).toBe((count - 1 + 10) % 10);
    expect(log.numbers[4][66_000]).toBe((66_000 + 4) % 10);
    expect(log.columns[3].at(-1)).toBe(String((count - 1 + 3) % 10));
  });

  it('reads entries from the end with negative indexes and gives undefined outside', () => {
    const log = decodeLog(`${row}\n2000,1,2,3,4,5,6,7,8,9,10\n`);
    expect(log.rows.at(-1)?.[0]).toBe('2000');
    expect(log.rows.at(2)).toBeUndefined();
    expect(log.columns[0].at(0)).toBe('1000');
    expect(log.columns[10].at(1)).toBe('10');
    expect(log.columns[10].at(-3)).toBeUndefined();
  });

  it('passes over a line of a million commas', () => {
    const log = decodeLog(`${','.repeat(1_000_000)}\n${row}`);
    expect(log.rows.length).toBe(1);
    expect(log.lines.length).toBe(2);
  });

  it('refuses a record that is not text', () => {
    expect(() => decodeLog(undefined as unknown as string)).toThrow('The reply held no log record');
  });
});
