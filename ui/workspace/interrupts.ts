// The background-activity gate: screens hold `getBattery` to keep the workspace's
// battery poll off the serial port while they talk to the device. It is advisory:
// no counting, no queueing, no waiting.

export type InterruptFlag =
  | 'getBattery'
  | 'gettingBattery'
  | 'gettingConfig'
  | 'gettingData'
  | 'gettingFile'
  | 'flashingFirmware';

export type InterruptFlags = Record<InterruptFlag, boolean>;

function initialFlags(): InterruptFlags {
  return {
    getBattery: true,
    gettingBattery: false,
    gettingConfig: false,
    gettingData: false,
    gettingFile: false,
    flashingFirmware: false,
  };
}

export class InterruptGate {
  readonly interrupts: InterruptFlags = initialFlags();

  hold(flag: InterruptFlag): void {
    this.set(flag, false);
  }

  release(flag: InterruptFlag): void {
    this.set(flag, true);
  }

  // A misspelt flag from untyped code would otherwise add a flag nobody reads.
  private set(flag: InterruptFlag, value: boolean): void {
    if (!Object.hasOwn(this.interrupts, flag)) throw new Error(`Unknown interrupt flag: ${flag}`);
    this.interrupts[flag] = value;
  }
}

// The one gate shared by the whole UI layer.
export const interrupts = new InterruptGate();
