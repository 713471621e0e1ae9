// What the workspace frame shows and decides, as plain functions.
import { isLocked } from '../../workspace/routeAccess';

export const BATTERY_POLL_MS = 5000;
export const FRESHNESS_LIMIT_MS = 6500;
export const CLOCK_TICK_MS = 1000;
// Battery reads in a row without an answer after which the tag counts as not answering.
export const MISSED_READS_LIMIT = 3;

// " 3.7V ": the level in thousandths of a volt, rounded to one decimal (in whole
// numbers, so 3650 gives 3.7 and not the 3.6 that binary fractions would give).
export function voltageText(millivolts: number): string {
  const tenths = Math.round(millivolts / 100);
  return ` ${(tenths / 10).toFixed(1)}V `;
}

// The battery line: the last reading while the tag answers, no number once it does not
// (a value that looks current but is not would mislead).
export function batteryText(millivolts: number, answering: boolean): string {
  return answering ? voltageText(millivolts) : ' --.-V ';
}

// Fresh while the last good reading is less than the limit away; never before the first one.
export function isFresh(now: number, lastReading: number): boolean {
  return lastReading > 0 && Math.abs(now - lastReading) < FRESHNESS_LIMIT_MS;
}


export interface NavLink {
  label: string;
  target: string;
  active: boolean;
  disabled: boolean;
  // Why a disabled link does not answer; empty while it is enabled.
  hint: string;
}

export const updatePath = '/manage/update';

// Every workspace screen but Update says that a flash runs, instead of reaching for the tag.
export function flashNoticeShown(path: string, flash: string | null): boolean {
  return flash !== null && path !== updatePath;
}

const lockedHints: Record<string, string> = {
  '/manage/data': 'Switch the tag to Edit to see its logs',
  '/manage/update': 'Switch the tag to Edit to update its firmware',
};

export function navLinks(path: string, state: number | string): NavLink[] {
  const locked = isLocked(state);
  const link = (label: string, target: string, closedInLock: boolean): NavLink => {
    const disabled = closedInLock && locked;
    return { label, target, active: path === target, disabled, hint: disabled ? lockedHints[target] : '' };
  };
  return [link('Configuration', '/manage/config', false), link('Data', '/manage/data', true), link('Update', '/manage/update', true)];
}

// How the device list names a tag that was unplugged.
export function unpluggedText(device: { name?: string; serialNumber?: string } | null): string {
  const name = device?.name || device?.serialNumber || 'The tag';
  return `${name} was unplugged`;
}

// Line 1 of the status card: the name, the serial when the name is empty, nothing before a name is known.
export function deviceLabel(device: { name?: string; serialNumber?: string } | null): string {
  if (!device || device.name === undefined) return '';
  return device.name === '' ? (device.serialNumber ?? '') : device.name;
}
