// The discovery screen's work: the listing loop, one /whois per new row, and the
// pick of a row (liveness check, selection, move to the workspace).
import { writable, get, type Readable } from 'svelte/store';
import * as toasts from '../../components/toasts';
import { errorText } from '../../host/errorText';
import type { CallResult } from '../../protocol/callResult';
import { deviceCall } from '../../workspace/deviceCall';
import { invoke, sleep } from '../../workspace/helpers';
import { navigate } from '../../workspace/router';
import { _selectedDevice, type SelectedDevice } from '../../workspace/stores';
import type { Visit } from '../../workspace/visit';
import { readDeviceList, reconcileRows, type Device, type DeviceRow } from './deviceRows';
import { accessAdvice, readDiagnosis } from './portAccess';

export const LISTING_PAUSE_MS = 1000;


export class Discovery {
  private readonly rowStore = writable<DeviceRow[]>([]);
  readonly rows: Readable<DeviceRow[]> = { subscribe: this.rowStore.subscribe };
  private running = false;
  // The listing failure is told once, and again only after a listing has worked in between.
  private failureShown = false;

  // A pick whose check ends after the list was left selects nothing and goes nowhere.
  constructor(private readonly visit: Visit) {}

  // Starts the listing loop; the returned function ends it (the screen is left).
  start(): () => void {
    this.running = true;
    void this.listLoop();
    return () => {
      this.running = false;
    };
  }

  // Wait, list, wait, again: the first listing after one second, then one about every two.
  private async listLoop(): Promise<void> {
    while (this.running) {
      await sleep(LISTING_PAUSE_MS);
      if (!this.running) return;
      try {
        const devices = readDeviceList(await invoke('get_usb_devices'));
        if (!this.running) return;
        this.failureShown = false;
        this.applyListing(devices);
      } catch (error) {
        if (!this.running) return;
        if (!this.failureShown) toasts.error(`Could not list the devices: ${errorText(error)}`);
        this.failureShown = true;
      }
      await sleep(LISTING_PAUSE_MS);
    }
  }

  applyListing(devices: readonly Device[]): void {
    const { rows, created } = reconcileRows(get(this.rowStore), devices);
    this.rowStore.set(rows);
    for (const row of created) void this.identify(row);
  }

  private async identify(row: DeviceRow): Promise<void> {
    const result = await deviceCall('/whois', 'get', {}, row.device.port);
    if (!result.success) this.diagnoseIfUnopened(row, result);
    if (!result.success || !('data' in result)) return;
    const { deviceSerial, hardwareId, firmwareId } = result.data;
    this.update(row.key, (current) => ({
      ...current,
      device: { ...current.device, serialNumber: deviceSerial, modelNumber: hardwareId, firmwareNumber: firmwareId },
    }));
  }

  async pick(key: number): Promise<void> {
    const row = this.find(key);
    if (!row || row.busy) return;
    this.update(key, (current) => ({ ...current, busy: true }));
    const toastId = toasts.loading(`Connecting to ${row.device.serialNumber ?? ''}...`);
    const result = await deviceCall('/cpr', 'get', {}, row.device.port);
    if (!this.visit.current) {
      toasts.dismiss(toastId);
      return;
    }
    if (!result.success) {
      toasts.dismiss(toastId);
      toasts.error('Device is not available');
      this.update(key, (current) => ({ ...current, busy: false }));
      this.diagnoseIfUnopened(row, result);
      return;
    }
    // The row may have learnt its identity while the check ran.
    _selectedDevice.set(selectedRecord((this.find(key) ?? row).device));
    toasts.dismiss(toastId);
    toasts.success('Handshake successful');
    console.log('changing page');
    navigate('/manage/config');
  }

  // A host message means the port could not be opened; only then is it worth asking why
  // (a reply cut short came through an open port). The card explains a missing
  // permission and otherwise stays as it is.
  private diagnoseIfUnopened(row: DeviceRow, failure: CallResult & { success: false }): void {
    if (failure.message === null || failure.cutShort) return;
    invoke('diagnose_port', { port: row.device.port })
      .then((answer) => {
        const advice = accessAdvice(readDiagnosis(answer));
        if (advice) this.update(row.key, (current) => ({ ...current, access: advice }));
      })
      .catch((error) => console.warn(`Could not look into ${row.device.port}: ${errorText(error)}`));
  }

  private find(key: number): DeviceRow | undefined {
    return get(this.rowStore).find((row) => row.key === key);
  }

  // A row that is gone by now is left alone.
  private update(key: number, change: (row: DeviceRow) => DeviceRow): void {
    const rows = get(this.rowStore);
    const index = rows.findIndex((row) => row.key === key);
    if (index < 0) return;
    const next = rows.slice();
    next[index] = change(rows[index]);
    this.rowStore.set(next);
  }
}

// The selected-device record: no name yet, and the identity fields only where the row has them.
export function selectedRecord(device: DeviceRow['device']): SelectedDevice {
  const record: SelectedDevice = { vid: device.vid, pid: device.pid, port: device.port };
  if (device.serialNumber !== undefined) record.serialNumber = device.serialNumber;
  if (device.modelNumber !== undefined) record.modelNumber = device.modelNumber;
  if (device.firmwareNumber !== undefined) record.firmwareNumber = device.firmwareNumber;
  return record;
}
