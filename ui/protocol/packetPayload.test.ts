import { describe, expect, it } from 'vitest';
import { fieldBytesReceived } from './packetPayload';

describe('field bytes of a reply received so far', () => {
  it.each([
    [0, 0],
    [3, 0], // a header alone
    [4, 1],
    [64, 61],
    [67, 61],
    [100, 61 + 33],
    [64 * 1000, 61 * 1000],
  ])('%i reply bytes hold %i field bytes', (reply, field) => {
    expect(fieldBytesReceived(reply)).toBe(field);
  });
});
