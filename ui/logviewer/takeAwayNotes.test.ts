import { describe, expect, it } from 'vitest';
import { takeAwayNotes } from './takeAwayNotes';

describe('takeAwayNotes', () => {
  it.each([
    ['the whole log, smoothed', { incomplete: null, smoothed: true, window: null, alignment: null }, [{ text: 'Smoothed values' }]],
    [
      'a log cut short, raw and zoomed',
      { incomplete: 'The log arrived incomplete: 4.1 MB of 12.9 MB received', smoothed: false, window: [11.5, 15.88] as const, alignment: null },
      [{ text: 'Incomplete log: 4.1 MB of 12.9 MB received', warning: true }, { text: 'Raw values' }, { text: 'Zoomed in: from 11.50 s to 15.88 s' }],
    ],
    [
      'two flights',
      { incomplete: null, smoothed: true, window: null, alignment: 'Both flights are aligned at their launch: t = 0 is each launch.' },
      [{ text: 'Smoothed values' }, { text: 'Both flights are aligned at their launch: t = 0 is each launch.' }],
    ],
  ])('for %s', (_case, shown, notes) => {
    expect(takeAwayNotes(shown)).toEqual(notes);
  });
});
