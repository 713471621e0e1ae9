import { describe, expect, it } from 'vitest';
import { csvContent, csvFileName } from './csvExport';
import { decodeLog } from './logRecord';

const header = 'timestamp,raw_pressure,accel_x,accel_y,accel_z,gyro_x,gyro_y,gyro_z,voltage,filtered mag,filtered altitude';
const row = '1000,101325,0,0,981,0,0,0,3700,981,1200';

describe('csvContent', () => {
  it.each([
    { name: 'a record ending with a line feed', text: `${row}\n`, file: `${header}\n${row}\n\n` },
    { name: 'a record without a final line feed', text: row, file: `${header}\n${row}\n` },
    { name: 'carriage returns and invalid lines', text: `${row}\r\n1,2\r\n,,\n${row}`, file: `${header}\n${row}\r\n1,2\r\n,,\n${row}\n` },
  ])('writes the header, every line as it arrived and a final line feed for $name', ({ text, file }) => {
    const log = decodeLog(text);
    expect(csvContent(log)).toBe(file);
    // The same as writing each line followed by a line feed.
    expect(csvContent(log)).toBe(`${header}\n${log.lines.map((line) => `${line}\n`).join('')}`);
  });
});

describe('csvFileName', () => {
  it.each([
    ['1717243200000', '1717243200000.csv'],
    ['1717243361974.csv', '1717243361974.csv.csv'],
    ['FLIGHT.CSV', 'FLIGHT.CSV.csv'],
    ['flight.csv.txt', 'flight.csv.txt.csv'],
    ['flightcsv', 'flightcsv.csv'],
  ])('names %s as %s', (name, file) => {
    expect(csvFileName(name)).toBe(file);
  });
});
