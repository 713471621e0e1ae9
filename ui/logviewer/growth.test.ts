import { describe, expect, it } from 'vitest';
import { capacityFor } from './growth';

describe('room for more rows', () => {
  it.each([
    ['enough already', 2048, 2000, 1024, 2048],
    ['doubles when a little more is needed', 2048, 2049, 1024, 4096],
    ['takes what is needed when that is more than double', 2048, 10_000, 1024, 10_000],
    ['starts at the least', 0, 10, 1024, 1024],
    ['without a least, doubles from one row', 1, 2, 0, 2],
  ])('%s', (_case, capacity, needed, least, expected) => {
    expect(capacityFor(capacity, needed, least)).toBe(expected);
  });
});
