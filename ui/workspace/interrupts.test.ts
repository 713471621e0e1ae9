import { describe, expect, it } from 'vitest';
import { InterruptGate, interrupts, type InterruptFlag } from './interrupts';

describe('interrupt gate', () => {
  it('starts with only getBattery set, the shared gate included', () => {
    const expected = {
      getBattery: true,
      gettingBattery: false,
      gettingConfig: false,
      gettingData: false,
      gettingFile: false,
      flashingFirmware: false,
    };
    expect(new InterruptGate().interrupts).toEqual(expected);
    expect(interrupts.interrupts).toEqual(expected);
  });

  it('does not count: one release undoes any number of holds', () => {
    const gate = new InterruptGate();
    gate.hold('getBattery');
    gate.hold('getBattery');
    expect(gate.interrupts.getBattery).toBe(false);
    gate.release('getBattery');
    expect(gate.interrupts.getBattery).toBe(true);
  });

  it('release sets and hold clears only the named flag', () => {
    const gate = new InterruptGate();
    gate.release('gettingBattery');
    expect(gate.interrupts).toMatchObject({ gettingBattery: true, getBattery: true, gettingConfig: false });
    gate.hold('gettingConfig');
    gate.hold('gettingBattery');
    expect(gate.interrupts).toMatchObject({ gettingBattery: false, getBattery: true, gettingConfig: false });
  });

  it('refuses a flag it does not know instead of inventing it', () => {
    const gate = new InterruptGate();
    expect(() => gate.hold('getBatery' as InterruptFlag)).toThrow('Unknown interrupt flag: getBatery');
    expect(Object.keys(gate.interrupts)).toHaveLength(6);
  });
});
