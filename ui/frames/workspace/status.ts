// What the workspace frame shows and decides, as plain functions.
import { isLocked } from '../../workspace/routeAccess';

export const BATTERY_POLL_MS = 5000;
export const FRESHNESS_LIMIT_MS = 6500;
export const CLOCK_TICK_MS = 1000;

// " 3.7V ": the level in thousandths of a volt, rounded to one decimal (in whole
// numbers, so 3650 gives 3.7 and not the 3.6 that binary fractions would give).
export function voltageText(millivolts: number): string {
  const tenths = Math.round(millivolts / 100);
  return ` ${(tenths / 10).toFixed(1)}V `;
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
}

export function navLinks(path: string, state: number | string): NavLink[] {
  const locked = isLocked(state);
  return [
    { label: 'Configuration', target: '/manage/config', active: path === '/manage/config', disabled: false },
    { label: 'Data', target: '/manage/data', active: path === '/manage/data', disabled: locked },
    { label: 'Update', target: '/manage/update', active: path === '/manage/update', disabled: locked },
  ];
}

// Line 1 of the status card: the name, the serial when the name is empty, nothing before a name is known.
export function deviceLabel(device: { name?: string; serialNumber?: string } | null): string {
  if (!device || device.name === undefined) return '';
  return device.name === '' ? (device.serialNumber ?? '') : device.name;
}
