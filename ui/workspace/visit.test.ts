import { describe, expect, it } from 'vitest';
import { leaveAllVisits, Visit } from './visit';

describe('visits', () => {
  it('a visit left aborts its signal; leaving all ends every visit still shown', () => {
    const left = new Visit();
    const shownA = new Visit();
    const shownB = new Visit();
    left.leave();
    expect([left.signal.aborted, shownA.signal.aborted, shownB.signal.aborted]).toEqual([true, false, false]);
    leaveAllVisits();
    expect([shownA.signal.aborted, shownB.signal.aborted, shownA.current, shownB.current]).toEqual([true, true, false, false]);
  });
});
