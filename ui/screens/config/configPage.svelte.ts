// What the configuration screen knows and does: the load of the tag's
// configuration and state on entry, and the save of its name with the clock.
import { get } from 'svelte/store';
import { tagApi } from '../../workspace/tagApi';
import type { CallResult } from '../../protocol/callResult';
import * as toasts from '../../components/toasts';
import { errorText } from '../../host/errorText';
import { withBatteryPaused } from '../../workspace/batteryGate';
import { deviceCall } from '../../workspace/deviceCall';
import { interrupts } from '../../workspace/interrupts';
import { _deviceState, _selectedDevice } from '../../workspace/stores';
import type { Visit } from '../../workspace/visit';
import { sensorHealth, unknownSensorHealth, type SensorHealth } from './sensorStatus';
import { timeText } from '../../format/timeText';

export const nameMaxLength = 16;

// Why the screen's controls do not answer while the tag is in lock mode ("Flight").
export const lockedHints = {
  save: 'Switch the tag to Edit to save settings',
  name: 'Switch the tag to Edit to change its name',
} as const;
const batteryReadWaitMs = 1000;

// The reply's fields, or null for a failed call and for an acknowledged reply
// without fields. A field that did not arrive whole has already failed the call.
function fieldsOf(result: CallResult): Readonly<Record<string, string>> | null {
  return result.success && 'data' in result ? result.data : null;
}

// A new record, never the store's own object changed in place.
function nameSelectedTag(name: string): void {
  const device = get(_selectedDevice);
  if (device) _selectedDevice.set({ ...device, name });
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
  // The name as the tag holds it (read, or saved on this visit); null until read.
  private tagName = $state<string | null>(null);

  // The name field differs from the tag's name: leaving loses the edit.
  get unsaved(): boolean {
    return this.tagName !== null && this.name !== this.tagName;
  }

  // Every step after a wait goes on only while this visit is current: nothing is
  // sent to, or taken from, a tag that is no longer the one on screen.
  constructor(private readonly visit: Visit) {}

  async load(): Promise<void> {
    if (this.loadStarted) return;
    this.loadStarted = true;
    await withBatteryPaused({ waitMs: batteryReadWaitMs }, () => this.loadSteps());
  }

  private async loadSteps(): Promise<void> {
    if (!this.visit.current) return;
    interrupts.hold('gettingConfig');
    this.loading = true;

    const config = await deviceCall('/config', 'get', { page: 0 });
    const fields = fieldsOf(config);
    // The name belongs to the tag, not to this screen: the status card shows it after the screen was left.
    if (fields && this.visit.sameTag) nameSelectedTag(fields.name);
    if (!this.visit.current) return;
    if (!config.success) {
      // The prompt stays up until the user leaves the page; the battery poll resumes.
      toasts.error('Config could not be read');
      return;
    }
    if (!fields) {
      // An acknowledged reply without the fields: nothing to show, so the load ends here.
      toasts.error('Config could not be read');
      this.loading = false;
      return;
    }
    this.sensors = sensorHealth(Number(fields.spiErrors), Number(fields.lfsError));
    this.setDeviceTime(Number(fields.syncedTime));
    this.name = fields.name;
    this.tagName = fields.name;

    const state = await deviceCall('/state', 'get');
    if (!this.visit.current) return;
    const stateFields = fieldsOf(state);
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
    if (!this.visit.current) return;
    const posted = await tagApi.call('/config', 'post', { name, page: 1 });
    if (!this.visit.current) return;
    if (!posted.success) {
      toasts.error('Could not save config');
      return;
    }
    nameSelectedTag(name);
    this.tagName = name;
    // A failed clock write is not reported: the read that follows shows the clock as it is.
    await tagApi.call('/time', 'post', { time: Date.now() });
    if (!this.visit.current) return;
    const clock = fieldsOf(await tagApi.call('/time', 'get'));
    if (!this.visit.current) return;
    if (clock) this.setDeviceTime(Number(clock.time));
    else console.warn('could not read the device clock after setting it');
    toasts.success('Saved config');
  }

  private setDeviceTime(ms: number): void {
    this.deviceTime = ms;
    this.timeText = timeText(ms);
  }
}
