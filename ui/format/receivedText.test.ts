import { describe, expect, it } from 'vitest';
import { receivedText } from './receivedText';

describe('received size under the loading prompt', () => {
  it.each([
    [0, '0 B received'],
    [999, '999 B received'],
    [1000, '1 kB received'],
    [999_999, '999 kB received'],
    [1_400_000, '1.4 MB received'],
    [13_020_000, '13.0 MB received'],
  ])('%d bytes read "%s"', (bytes, text) => {
    expect(receivedText(bytes)).toBe(text);
  });
});
