import { describe, expect, it } from 'vitest';
import { answerDrop, flashRefusalText } from './fileDrop';

describe('a file dropped on the window', () => {
  it.each([
    [{ flashing: false, unsavedEdits: false }, { kind: 'open' }],
    [{ flashing: false, unsavedEdits: true }, { kind: 'ask' }],
    [{ flashing: true, unsavedEdits: false }, { kind: 'refuse', message: flashRefusalText }],
    [{ flashing: true, unsavedEdits: true }, { kind: 'refuse', message: flashRefusalText }],
  ])('%o is answered %o', (situation, answer) => {
    expect(answerDrop(situation)).toEqual(answer);
  });
});
