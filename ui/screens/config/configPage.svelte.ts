// What the configuration screen knows and does: the load of the tag's
// configuration and state on entry, and the save of its name with the clock.
import { get } from 'svelte/store';
import { deviceApi } from '../../protocol/deviceApi';
import type { CallResult } from '../../protocol/callResult';
import * as toasts from '../../components/toasts';
import { errorText } from '../../host/errorText';
import { withBatteryPaused } from '../../workspace/batteryGate';
import { deviceCall } from '../../workspace/deviceCall';
import { interrupts } from '../../workspace/interrupts';
import { _deviceState, _selectedDevice } from '../../workspace/stores';
import { sensorHealth, unknownSensorHealth, type SensorHealth } from './sensorStatus';
import { timeText } from '../../format/timeText';

export const nameMaxLength = 16;
const batteryReadWaitMs = 1000;

const decimal = /^\d+$/;

// The reply's fields when it carries all of `names`, integers as decimal digits; otherwise null.
function fieldsOf(result: CallResult, names: readonly string[], integers: readonly string[]): Record<string, string> | null {
  if (!result.success || !('data' in result)) return null;
  const data = result.data;
  for (const name of names) if (typeof data[name] !== 'string') return null;
  for (const name of integers) if (!decimal.test(data[name])) return null;
  return data;
}

export class ConfigScreenState {
  loading = $state(false);
  // One load per visit: set as the load starts, before its wait for a battery read.
  private loadStarted = false;
  saving = $state(false);
  sensors = $state.raw<SensorHealth>(unknownSensorHealth);
  deviceTime = $state(0);
  timeText = $state('');
  name = $state('Device Name');

  async load(): Promise<void> {
    if (this.loadStarted) return;
    this.loadStarted = true;
    await withBatteryPaused({ waitMs: batteryReadWaitMs }, () => this.loadSteps());
  }

  private async loadSteps(): Promise<void> {
    interrupts.hold('gettingConfig');
    this.loading = true;

    const config = await deviceCall('/config', 'get', { page: 0 });
    if (!config.success) {
      // The prompt stays up until the user leaves the page; the battery poll resumes.
      toasts.error('Config could not be read');
      return;
    }
    const fields = fieldsOf(config, ['name'], ['lfsError', 'spiErrors', 'syncedTime']);
    if (!fields) {
      // An acknowledged reply without the fields: nothing to show, so the load ends here.
      toasts.error('Config could not be read');
      this.loading = false;
      return;
    }
    this.sensors = sensorHealth(Number(fields.spiErrors), Number(fields.lfsError));
    this.setDeviceTime(Number(fields.syncedTime));
    this.name = fields.name;
    const device = get(_selectedDevice);
    if (device) {
      device.name = fields.name;
      _selectedDevice.set(device);
    }

    const state = await deviceCall('/state', 'get');
    const stateFields = fieldsOf(state, ['state'], ['state']);
    if (stateFields) _deviceState.set(stateFields.state);
    else console.warn('could not read the device state after the configuration');
    this.loading = false;
  }

  async save(): Promise<void> {
    if (this.saving) return;
    const name = this.name;
    if (name.length > nameMaxLength) {
      toasts.error('Name too long');
      return;
    }
    this.saving = true;
    try {
      await withBatteryPaused({ waitMs: batteryReadWaitMs }, () => this.saveSteps(name));
    } catch (error) {
      // A name the wire cannot carry (a character above code 255) is refused before sending.
      toasts.error(errorText(error));
    } finally {
      this.saving = false;
    }
  }

  private async saveSteps(name: string): Promise<void> {
    const posted = await deviceApi.call('/config', 'post', { name, page: 1 });
    if (!posted.success) {
      toasts.error('Could not save config');
      return;
    }
    // A failed clock write is not reported: the read that follows shows the clock as it is.
    await deviceApi.call('/time', 'post', { time: Date.now() });
    const clock = fieldsOf(await deviceApi.call('/time', 'get'), ['time'], ['time']);
    if (clock) this.setDeviceTime(Number(clock.time));
    else console.warn('could not read the device clock after setting it');
    toasts.success('Saved config');
  }

  private setDeviceTime(ms: number): void {
    this.deviceTime = ms;
    this.timeText = timeText(ms);
  }
}
