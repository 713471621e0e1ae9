import { describe, expect, it } from 'vitest';
import { incompleteText, logArrival, wholeLines } from './logArrival';

const row = '1000,101325,0,0,981,0,0,0,3700,981,1200';

describe('whether a log arrived whole', () => {
  it.each<[string, string, bigint | null, boolean]>([
    ['all the listed bytes', `${row}\n`, 40n, true],
    ['fewer bytes than listed, even when they end a line', `${row}\n`, 80n, false],
    ['all the listed bytes of a log whose last line the tag cut', `${row}\n1000,1`, 46n, true],
    ['no size: a last line with its line feed', `${row}\n${row}\n`, null, true],
    ['no size: a last line without its line feed', `${row}\n${row.slice(0, 12)}`, null, false],
    ['no size: a whole-looking row without its line feed', row, null, false],
    ['no size: nothing at all', '', null, true],
  ])('%s', (_case, text, expected, whole) => {
    expect(logArrival(text, expected).whole).toBe(whole);
  });

  it('keeps the lines up to the last line feed', () => {
    expect(wholeLines(`${row}\n2000,10`)).toBe(`${row}\n`);
    expect(wholeLines('2000,10')).toBe('');
  });

  it('says how much arrived, in the size text of the list', () => {
    expect(incompleteText(logArrival('x'.repeat(872), 2000n))).toBe('The log arrived incomplete: 872 bytes of 2.00 KB received');
    expect(incompleteText(logArrival('x'.repeat(1500), null))).toBe('The log arrived incomplete: its last line is cut short (1.50 KB received)');
  });
});
