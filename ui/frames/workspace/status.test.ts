import { describe, expect, it } from 'vitest';
import { batteryText, deviceLabel, isFresh, navLinks, unpluggedText, voltageText, flashNoticeShown } from './status';

describe('battery line', () => {
  it.each([
    [4200, ' 4.2V '],
    [3712, ' 3.7V '],
    [3680, ' 3.7V '],
    [3650, ' 3.7V '],
    [3649, ' 3.6V '],
    [0, ' 0.0V '],
    [12345, ' 12.3V '],
  ])('%i mV reads %j', (level, text) => {
    expect(voltageText(level)).toBe(text);
  });

  it('shows no number for a tag that does not answer', () => {
    expect(batteryText(3712, true)).toBe(' 3.7V ');
    expect(batteryText(3712, false)).toBe(' --.-V ');
  });

  it.each([
    [10_000, 0, false],
    [10_000, 3_500, false],
    [10_000, 3_501, true],
    [10_000, 10_000, true],
    [10_000, 16_000, true], // a clock set back still counts by distance
  ])('at %i a reading from %i is fresh: %s', (now, last, fresh) => {
    expect(isFresh(now, last)).toBe(fresh);
  });
});

describe('lock mode', () => {
  it('disables Data and Update, never Configuration; a link is active only on its exact path', () => {
    expect(navLinks('/manage/data/x.csv', '3').map(({ label, active, disabled, hint }) => [label, active, disabled, hint])).toEqual([
      ['Configuration', false, false, ''],
      ['Data', false, true, 'Switch the tag to Edit to see its logs'],
      ['Update', false, true, 'Switch the tag to Edit to update its firmware'],
    ]);
    expect(navLinks('/manage/data', '2').map((link) => [link.active, link.disabled, link.hint])).toEqual([
      [false, false, ''],
      [true, false, ''],
      [false, false, ''],
    ]);
  });
});

describe('a running flash', () => {
  it.each([
    ['/manage/config', 'confirmed', true],
    ['/manage/data', 'forced', true],
    ['/manage/data/1700000000000', 'confirmed', true],
    ['/manage/update', 'confirmed', false],
    ['/manage/config', null, false],
  ] as const)('on %s during a %s flash is said instead of the screen: %s', (path, flash, shown) => {
    expect(flashNoticeShown(path, flash)).toBe(shown);
  });
});

describe('device label', () => {
  it.each([
    [{ serialNumber: 'S1' }, ''],
    [{ name: '', serialNumber: 'S1' }, 'S1'],
    [{ name: 'Rocket', serialNumber: 'S1' }, 'Rocket'],
    [null, ''],
  ])('%j shows %j', (device, label) => {
    expect(deviceLabel(device)).toBe(label);
  });
});

describe('a tag that was unplugged', () => {
  it.each([
    [{ name: 'Rocket', serialNumber: 'S1' }, 'Rocket was unplugged'],
    [{ name: '', serialNumber: 'S1' }, 'S1 was unplugged'],
    [{}, 'The tag was unplugged'],
    [null, 'The tag was unplugged'],
  ])('%j is named in %j', (device, text) => {
    expect(unpluggedText(device)).toBe(text);
  });
});
