import { describe, expect, it } from 'vitest';
import { loadProgress } from './loadProgress';

describe('progress of a log coming off the tag', () => {
  it.each([
    // Reply bytes are 64-byte packets of 61 log bytes each.
    [null, 93_510n, '0.00 of 93.51 KB', 0],
    [64 * 100, 93_510n, '6.10 of 93.51 KB', 6100 / 93_510],
    [64 * 1533, 93_510n, '93.51 of 93.51 KB', 1],
    [64 * 1540, 93_510n, '93.51 of 93.51 KB', 1],
    [64 * 52_459, 12_900_000n, '3.20 of 12.90 MB', 3_199_999 / 12_900_000],
    [null, null, '', null],
    [64 * 1606, null, '97.97 KB received', null],
    [64, 0n, '61 bytes received', null],
  ])('%s reply bytes of a %s-byte log read %j at %s', (reply, expected, text, fraction) => {
    const progress = loadProgress(reply, expected);
    expect(progress.text).toBe(text);
    if (fraction === null) expect(progress.fraction).toBeNull();
    else expect(progress.fraction).toBeCloseTo(fraction, 6);
  });
});
