import { navigate } from '../../workspace/router';
import { _selectedDevice } from '../../workspace/stores';
import { deviceCall } from '../../workspace/deviceCall';

// Leaves the device in lock mode and returns to the device list. The post takes
// the selected port as it starts, so it reaches the device being left; its
// outcome is not awaited (the tag may already be unplugged).
export function disconnect(): void {
  void deviceCall('/state', 'post', { state: 3 });
  _selectedDevice.set(null);
  navigate('/');
}
