import { describe, expect, it } from 'vitest';
import { RedrawPace } from './redrawPace';

describe('RedrawPace', () => {
  it('draws at once, then after the least gap, and after a slow redraw only when it stays within its share', () => {
    let now = 1000;
    const pace = new RedrawPace(() => now, 200, 0.25);
    expect(pace.due()).toBe(true);
    pace.run(() => (now += 10));
    expect(pace.due()).toBe(false);
    now += 199;
    expect(pace.due()).toBe(false);
    now += 1;
    expect(pace.due()).toBe(true);
    // 100 ms of drawing asks for 300 ms of rest: a quarter of the time.
    pace.run(() => (now += 100));
    now += 299;
    expect(pace.due()).toBe(false);
    now += 1;
    expect(pace.due()).toBe(true);
  });

  it('counts a redraw that threw', () => {
    let now = 0;
    const pace = new RedrawPace(() => now, 50, 0.5);
    expect(() => pace.run(() => ((now += 80), (() => { throw new Error('no'); })()))).toThrow('no');
    now += 79;
    expect(pace.due()).toBe(false);
  });
});
