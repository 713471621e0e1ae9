import { describe, expect, it } from 'vitest';
import { progressOf } from './dfuProgress';

describe('progressOf', () => {
  it('reads the phase and percentage of a progress event', () => {
    expect(progressOf({ phase: 'Download', percent: 56 })).toEqual({ phase: 'Download', percent: 56 });
    expect(progressOf({ phase: 'Erase', percent: 0 })).toEqual({ phase: 'Erase', percent: 0 });
  });

  it.each([
    ['a line of text', 'Download\t[=====     ]  50%'],
    ['nothing', null],
    ['no phase', { percent: 50 }],
    ['an empty phase', { phase: '', percent: 50 }],
    ['a percentage as text', { phase: 'Download', percent: '50' }],
    ['a fraction', { phase: 'Download', percent: 50.5 }],
    ['above 100', { phase: 'Download', percent: 101 }],
    ['below 0', { phase: 'Download', percent: -1 }],
  ])('is no progress: %s', (_name, payload) => {
    expect(progressOf(payload)).toBeNull();
  });
});
