import { describe, expect, it } from 'vitest';
import { receivedText } from './receivedText';
import { partText } from './sizeText';

describe('sizes of a transfer, in the one style of every size shown', () => {
  it.each([
    [0, '0 bytes received'],
    [999, '999 bytes received'],
    [1000, '1.00 KB received'],
    [98_110, '98.11 KB received'],
    [9_999_999, '10000.00 KB received'],
    [13_020_000, '13.02 MB received'],
  ])('%d bytes read "%s"', (bytes, text) => {
    expect(receivedText(bytes)).toBe(text);
  });

  it.each([
    [0n, 93_510n, '0.00 of 93.51 KB'],
    [45_000n, 93_510n, '45.00 of 93.51 KB'],
    [3_200_000n, 12_900_000n, '3.20 of 12.90 MB'],
    [5_000n, 12_900_000n, '0.01 of 12.90 MB'],
    [500n, 900n, '500 of 900 bytes'],
  ])('%d of %d bytes read "%s"', (part, whole, text) => {
    expect(partText(part, whole)).toBe(text);
  });
});
