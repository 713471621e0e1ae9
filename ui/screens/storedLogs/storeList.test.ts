import { describe, expect, it } from 'vitest';
import { parseStoreList, shownFiles, totalSize, wholeRecords } from './storeList';
import { sizeText } from '../../format/sizeText';

const listed = (text: string) => parseStoreList(text).map((file) => [file.name, file.bytes]);

describe('store list', () => {
  it.each([
    ['empty text', '', []],
    ['records in text order, ended by a line feed', 'config,64\n1700000000000,2048\n', [['config', 64n], ['1700000000000', 2048n]]],
    ['size zero', 'abc,0', []],
    ['negative size', 'abc,-5', []],
    ['empty size', 'abc,', []],
    ['empty name', ',10', []],
    ['no comma', 'abc', []],
    ['size without leading digits', 'abc,x12', []],
    ['sign with a space after it', 'abc,- 12', []],
    ['anything after a second comma', 'abc,12,extra', [['abc', 12n]]],
    ['leading white space and a sign', 'abc, 12\nabd,\t+7', [['abc', 12n], ['abd', 7n]]],
    ['a carriage return or other tail after the digits', 'abc,12\r\nabd,9kB', [['abc', 12n], ['abd', 9n]]],
    ['a name with odd characters', 'a/b?c#d%e f.csv,5\n\u00ff\u0001,3', [['a/b?c#d%e f.csv', 5n], ['\u00ff\u0001', 3n]]],
    ['the name ends at the first comma', 'a b,3,4', [['a b', 3n]]],
    ['sizes beyond 2^53 stay exact', 'big,123456789012345678901234567890', [['big', 123456789012345678901234567890n]]],
  ])('%s', (_case, text, expected) => {
    expect(listed(text)).toEqual(expected);
  });

  it.each([
    ['an empty list', '', '', null],
    ['records each ended by a line feed', 'config,64\na,12\n', 'config,64\na,12\n', null],
    ['a last record cut inside its size', 'config,64\nname,12', 'config,64\n', 'name,12'],
    ['a list cut inside its only record', 'name,1', '', 'name,1'],
  ])('keeps only the records that arrived whole: %s', (_case, text, whole, cut) => {
    expect(wholeRecords(text)).toEqual({ text: whole, cut });
  });

  it('keeps the size text as it stood in the list', () => {
    expect(parseStoreList('abc, 12\r').map((file) => file.size)).toEqual([' 12\r']);
  });

  it('counts the configuration file in the total but never shows it', () => {
    const files = parseStoreList('config,64\n1700000000000,2048\n');
    expect(shownFiles(files).map((file) => file.name)).toEqual(['1700000000000']);
    expect(sizeText(totalSize(files))).toBe('2.11 KB');
    expect(sizeText(totalSize(parseStoreList('')))).toBe('0 bytes');
  });

  it.each([
    ['config,32', 0n],
    ['config,33', 33n],
    ['a,20\nb,12', 0n],
    ['a,20\nb,13', 33n],
    ['a,9007199254740993\nb,9007199254740993', 18014398509481986n],
  ])('total of %j is %s bytes (32 bytes or less count as empty)', (text, total) => {
    expect(totalSize(parseStoreList(text))).toBe(total);
  });

  it.each([
    ['valid records', (i: number) => `${1700000000000 + i}.csv,${i + 1}`, 100_001],
    ['records without a comma', (i: number) => `${1700000000000 + i}.csv`, 1],
  ])('reads a hundred thousand %s in one pass', (_case, record, listed) => {
    const text = `${Array.from({ length: 100_000 }, (_, i) => record(i)).join('\n')}\nlast,1`;
    // The best of three: other work on a busy machine (the other test workers) can only add to a run,
    // while a pass that is not linear stays far beyond the bound every time.
    let files: ReturnType<typeof parseStoreList> = [];
    let best = Infinity;
    for (let run = 0; run < 3; run++) {
      const started = performance.now();
      files = parseStoreList(text);
      best = Math.min(best, performance.now() - started);
    }
    expect(files).toHaveLength(listed);
    expect(files.at(-1)).toMatchObject({ name: 'last', bytes: 1n });
    expect(best).toBeLessThan(1000);
  });
});

describe('size text', () => {
  it.each([
    [0n, '0 bytes'],
    [999n, '999 bytes'],
    [1000n, '1.00 KB'],
    [1005n, '1.01 KB'],
    [2048n, '2.05 KB'],
    [9_999_994n, '9999.99 KB'],
    [9_999_999n, '10000.00 KB'],
    [10_000_000n, '10.00 MB'],
    [123_456_789n, '123.46 MB'],
    [2n ** 64n, '18446744073709.55 MB'],
    [10n ** 30n, '1000000000000000000000000.00 MB'],
  ])('%s bytes read %j', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});
