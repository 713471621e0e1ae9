import { describe, expect, it } from 'vitest';
import { listedLogSize, setListedLogSizes } from './listedLogSizes';

describe('sizes of the listed logs', () => {
  it('answers the size of the last list only, and null for a name it did not hold', () => {
    setListedLogSizes([
      { name: 'a.csv', bytes: 10n },
      { name: 'b.csv', bytes: 20n },
    ]);
    expect([listedLogSize('a.csv'), listedLogSize('b.csv'), listedLogSize('c.csv')]).toEqual([10n, 20n, null]);
    setListedLogSizes([{ name: 'b.csv', bytes: 25n }]);
    expect([listedLogSize('a.csv'), listedLogSize('b.csv')]).toEqual([null, 25n]);
  });
});
