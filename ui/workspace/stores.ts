import { writable } from 'svelte/store';

// The device the workspace works on.
export interface SelectedDevice {
  name?: string;
  vid: number;
  pid: number;
  port: string;
  serialNumber?: string;
  modelNumber?: string;
  firmwareNumber?: string;
}

export const _selectedDevice = writable<SelectedDevice | null>(null);

// The mode last read with /state get: 0 until then, afterwards the reply's decimal text.
export const _deviceState = writable<number | string>(0);
