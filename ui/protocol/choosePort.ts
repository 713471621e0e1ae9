import { get } from 'svelte/store';
import { _selectedDevice } from '../workspace/stores';

// While a device is selected every call goes to its port, whatever port the
// caller names; otherwise the caller's port, else "". Read once, synchronously,
// so a call started just before the selection is cleared keeps its device.
export function choosePort(requested: string | null | undefined): string {
  const selected = get(_selectedDevice);
  if (selected?.port) return selected.port;
  return requested ?? '';
}
