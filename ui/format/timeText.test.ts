/// <reference types="node" />
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { timeText } from './timeText';
import { startTimeText, statedStartText } from './logStartTime';

// The local time zone is fixed per case; the process's own zone comes back afterwards.
const originalZone = process.env.TZ;
function inZone(zone: string): void {
  process.env.TZ = zone;
}
afterAll(() => {
  if (originalZone === undefined) delete process.env.TZ;
  else process.env.TZ = originalZone;
});

describe('time text', () => {
  it.each([
    ['UTC', 0, '12:00:00 AM, Thu Jan 01 1970'],
    ['America/New_York', 0, '7:00:00 PM, Wed Dec 31 1969'],
    ['Asia/Tokyo', 0, '9:00:00 AM, Thu Jan 01 1970'],
    ['UTC', 1700000000000, '10:13:20 PM, Tue Nov 14 2023'],
    ['UTC', Number('18446744073709551615'), 'Invalid Date, Invalid Date'],
  ])('in %s, %s ms reads %j', (zone, ms, text) => {
    inZone(zone);
    expect(timeText(ms, 'en-US')).toBe(text);
  });

  it('follows the locale for the time of day only', () => {
    inZone('UTC');
    expect(timeText(1700000000000, 'de-DE')).toBe('22:13:20, Tue Nov 14 2023');
  });
});

describe('start time of a log', () => {
  beforeAll(() => inZone('UTC'));

  it.each([
    ['1700000000000', '10:13:20 PM, Tue Nov 14 2023'],
    ['1700000000000.csv', '10:13:20 PM, Tue Nov 14 2023'],
    [' +1700000000000x.v2.csv', '10:13:20 PM, Tue Nov 14 2023'],
    ['-86400000.csv', '12:00:00 AM, Wed Dec 31 1969'],
    ['notes.txt', 'Invalid Date, Invalid Date'],
    ['.1700000000000', 'Invalid Date, Invalid Date'],
    ['99999999999999999999.csv', 'Invalid Date, Invalid Date'],
  ])('%j starts %j', (name, text) => {
    expect(startTimeText(name, 'en-US')).toBe(text);
  });
});

describe('start time a report prints', () => {
  beforeAll(() => inZone('UTC'));

  it.each([
    ['1700000000000.csv', '10:13:20 PM, Tue Nov 14 2023'],
    ['1700000000000.CSV', '10:13:20 PM, Tue Nov 14 2023'],
    ['1700000000000', '10:13:20 PM, Tue Nov 14 2023'],
    ['2024-06-01 launch.csv', 'Unknown'],
    ['flight.csv', 'Unknown'],
    [' +1700000000000x.v2.csv', 'Unknown'],
    ['1700000000000.csv.png', 'Unknown'],
    ['9999999999999999.csv', 'Unknown'],
  ])('%j starts %j', (name, text) => {
    expect(statedStartText(name, 'en-US')).toBe(text);
  });
});
