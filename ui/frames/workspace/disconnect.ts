import { get } from 'svelte/store';
import * as toasts from '../../components/toasts';
import { navigate } from '../../workspace/router';
import { _selectedDevice } from '../../workspace/stores';
import { deviceCall } from '../../workspace/deviceCall';
import { leaveAllVisits } from '../../workspace/visit';
import { unpluggedText } from './status';

// Leaves the device in lock mode and returns to the device list. The post takes
// the selected port as it starts, so it reaches the device being left; its
// outcome is not awaited (the tag may already be unplugged). The screens' own
// calls are stopped first, so a long log read does not hold the post back.
export function disconnect(): void {
  leaveAllVisits();
  void deviceCall('/state', 'post', { state: 3 });
  _selectedDevice.set(null);
  navigate('/');
}

// The tag's port left the system: nothing can reach the tag, so nothing is sent;
// the device list takes over and says why.
export function leaveUnpluggedTag(): void {
  const device = get(_selectedDevice);
  _selectedDevice.set(null);
  navigate('/');
  toasts.error(unpluggedText(device));
}
