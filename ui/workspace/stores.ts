import { get, writable } from 'svelte/store';
import { usePortSource } from '../protocol/choosePort';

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

// While a device is selected, every device call goes to its port.
usePortSource(() => get(_selectedDevice)?.port);

// The mode last read with /state get: 0 until then, afterwards the reply's decimal text.
export const _deviceState = writable<number | string>(0);
