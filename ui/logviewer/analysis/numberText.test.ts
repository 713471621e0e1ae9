import { describe, expect, it } from 'vitest';
import { fixed, significant } from './numberText';

describe('number texts', () => {
  it.each([
    ['a negative value that rounds to zero', fixed(-0.04, 1), '0.0'],
    ['NaN', fixed(NaN, 2), '—'],
    ['a missing value', fixed(null, 2), '—'],
    ['an infinity', fixed(Infinity, 2), '—'],
    ['six significant digits', significant(1013.2512345), '1013.25'],
    ['a small negative value', significant(-0.000123456789), '-0.000123457'],
    ['a value below 10⁻⁶', significant(2.5e-9), '2.50000e-9'],
    ['a value with more whole digits than six', significant(123456789.4), '123456789'],
    ['negative zero', significant(-0), '0'],
    ['a value rounding up to the next power of ten', significant(9.9999999), '10'],
  ])('writes %s as expected', (_, text, expected) => {
    expect(text).toBe(expected);
  });
});
