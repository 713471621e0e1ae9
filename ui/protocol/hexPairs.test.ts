import { describe, expect, it } from 'vitest';
import { convertHexArrayToHexString, numberToHexArray, splitToHexArray, stringToHexArray } from './hexPairs';

describe('numberToHexArray', () => {
  it.each<[number | bigint, number, string[]]>([
    [0, 1, ['00']],
    [0x0e80, 4, ['80', '0e', '00', '00']],
    [1723000000000, 8, ['00', '8e', 'cd', '2a', '91', '01', '00', '00']],
    [18446744073709551615n, 8, Array(8).fill('ff')],
    [-1, 2, ['ff', 'ff']], // two's complement
    [-128, 1, ['80']],
    [-(2n ** 63n), 8, ['00', '00', '00', '00', '00', '00', '00', '80']],
  ])('%s in %i bytes -> %o', (value, width, pairs) => {
    expect(numberToHexArray(value, width)).toEqual(pairs);
  });

  it.each<[number | bigint, number]>([
    [256, 1],
    [-129, 1],
    [2n ** 64n, 8],
    [2.5, 1],
  ])('refuses %s in %i bytes', (value, width) => {
    expect(() => numberToHexArray(value, width)).toThrow(RangeError);
  });
});

describe('stringToHexArray', () => {
  it('writes one lowercase pair per character, Latin-1 included', () => {
    expect(stringToHexArray('A\u0000\u00e9\u00ff')).toEqual(['41', '00', 'e9', 'ff']);
  });

  it('refuses a character above 255 instead of writing a pair of three or more digits', () => {
    expect(() => stringToHexArray('a€')).toThrow('Invalid character: "€" (U+20AC)');
  });
});

describe('splitToHexArray and convertHexArrayToHexString', () => {
  it.each([
    ['', []],
    ['CD1A05', ['CD', '1A', '05']],
    ['cd1a0', ['cd', '1a', '00']],
    ['F', ['0F']],
  ])('splits %j into %o', (text, pairs) => {
    expect(splitToHexArray(text)).toEqual(pairs);
  });

  it('joins pairs with single spaces', () => {
    expect(convertHexArrayToHexString(['cd', '05', '00'])).toBe('cd 05 00');
    expect(convertHexArrayToHexString([])).toBe('');
  });
});
