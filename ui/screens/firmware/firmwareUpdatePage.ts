// The firmware update page's state and its two flows; the flows report everything as console
// lines. One instance lives for one visit of the page, unless a flash runs on it: then it
// lives on, still hearing the host, until a visit has shown how the flash ended.
import { get, writable } from 'svelte/store';
import * as toasts from '../../components/toasts';
import { invoke, listen, openFileDialog, type Unlisten } from '../../host/backend';
import { errorText } from '../../host/errorText';
import { withBatteryPaused } from '../../workspace/batteryGate';
import { deviceCall } from '../../workspace/deviceCall';
import { _selectedDevice } from '../../workspace/stores';
import type { TagReservation } from '../../workspace/tagReservation';
import { progressOf, type DfuProgress } from './dfuProgress';
import { claimFlash, type FlashFlow } from './flashLock';
import { terminalText } from './terminalText';

// The host's text for a port that went away while a reply was read.
const tagLeftText = 'The tag was disconnected during the reply';

function once(action: () => void): () => void {
  let done = false;
  return () => {
    if (done) return;
    done = true;
    action();
  };
}

export type ConsoleLevel = 'info' | 'warning' | 'error';

export interface ConsoleLine {
  readonly level: ConsoleLevel;
  readonly message: string;
}

const rule = '='.repeat(46);

export const bannerLines: readonly ConsoleLine[] = [
  { level: 'warning', message: rule },
  { level: 'warning', message: 'Select a firmware file to flash your device' },
  { level: 'warning', message: rule },
];

export const confirmedSuccessLine = 'Firmware flashed successfully, you may now restart the device.';
export const forcedSuccessLine =
  'Firmware flashed successfully, you may now let go of the power button and restart the device.';

export const firmwareFileFilters = [{ name: 'Firmware Files', extensions: ['bin'] }];

export const noFileLine = 'No firmware file selected';
export const flashedToast = 'Firmware flashed successfully';

// A wait for a battery read already on the serial port to end.
const batteryReadWaitMs = 1000;

// The page whose flash runs, or whose flash ended while no visit showed it.
let keptPage: FirmwareUpdatePage | null = null;

/**
 * The page a visit shows: the running flash's, or the last flash's until its outcome was shown
 * (to a visit for the same tag: another tag's outcome is not this one's); else a fresh one.
 */
export function pageForVisit(port = get(_selectedDevice)?.port ?? null): FirmwareUpdatePage {
  const kept = keptPage && (keptPage.flashing || keptPage.flashedPort === port) ? keptPage : null;
  if (kept && !kept.flashing) keptPage = null;
  return kept ?? new FirmwareUpdatePage();
}

export class FirmwareUpdatePage {
  // Only ever appended to; `lineCount` announces every append.
  readonly lines: ConsoleLine[] = [...bannerLines];
  readonly lineCount = writable(this.lines.length);
  // The last progress the host reported for this page's flashes, or null before any.
  readonly progress = writable<DfuProgress | null>(null);
  readonly selecting = writable(false);
  // The tag the last flash was for: its outcome is shown to a visit for that tag only.
  flashedPort: string | null = null;
  // The path of the last file chosen, or null (never chosen, or the dialog was cancelled).
  readonly selectedFile = writable<string | null>(null);
  private listeners = 0;
  private stopListening: Unlisten = () => {};
  private visits = 0;
  private flows = 0;

  get flashing(): boolean {
    return this.flows > 0;
  }

  append(level: ConsoleLevel, message: string): void {
    this.lines.push({ level, message });
    this.lineCount.set(this.lines.length);
  }

  // Shown by a visit of the screen until the answer is called.
  show(): Unlisten {
    this.visits++;
    const stop = this.listenToHost();
    return once(() => {
      this.visits--;
      stop();
    });
  }

  // Hears the host's tool output and progress until the answer is called: while the page is
  // shown, and while its flash runs.
  listenToHost(): Unlisten {
    if (this.listeners++ === 0) this.stopListening = this.subscribe();
    return once(() => {
      if (--this.listeners === 0) this.stopListening();
    });
  }

  private subscribe(): Unlisten {
    const stops: Unlisten[] = [];
    try {
      stops.push(listen<unknown>('dfu-output', (payload) => this.hostOutput(payload)));
      stops.push(listen<unknown>('dfu-progress', (payload) => this.hostProgress(payload)));
    } catch (error) {
      this.append('error', `Could not receive the host's output: ${errorText(error)}`);
    }
    return () => stops.forEach((stop) => stop());
  }

  hostOutput(payload: unknown): void {
    const message = typeof payload === 'string' ? payload : JSON.stringify(payload);
    this.append('info', terminalText(message));
  }

  hostProgress(payload: unknown): void {
    const progress = progressOf(payload);
    if (progress) this.progress.set(progress);
  }

  async selectFile(): Promise<void> {
    if (get(this.selecting)) return;
    this.selecting.set(true);
    try {
      let chosen: unknown;
      try {
        chosen = await openFileDialog({ filters: firmwareFileFilters });
      } catch (error) {
        this.selectedFile.set(null);
        this.append('error', `Could not select file: ${errorText(error)}`);
        return;
      }
      const file = typeof chosen === 'string' && chosen !== '' ? chosen : null;
      this.selectedFile.set(file);
      if (file === null) {
        this.append('error', 'Could not select file');
        return;
      }
      this.append('info', `Selected firmware file: ${file}`);
    } finally {
      this.selecting.set(false);
    }
  }

  // "Yes, Flash Device": write mode and DFU mode over the serial protocol, then the host flashes.
  flashConfirmed(): Promise<void> {
    return this.exclusively('confirmed', (file, tag) => this.confirmedSteps(file, tag));
  }

  // "Force Flash": for a device already in DFU mode; no gate, no device calls.
  flashForced(): Promise<void> {
    return this.exclusively('forced', async (file) => {
      if (!(await this.validate(file))) return;
      const failure = await this.flash(file);
      this.append(failure ? 'error' : 'warning', failure ?? forcedSuccessLine);
    });
  }

  // Runs a flow with the chosen file and the tag to itself, unless there is no file or another flow is flashing.
  private async exclusively(flow: FlashFlow, steps: (file: string, tag: TagReservation) => Promise<void>): Promise<void> {
    const file = get(this.selectedFile);
    if (file === null) {
      this.append('error', noFileLine);
      return;
    }
    const claim = claimFlash(flow);
    if (!claim) return;
    // The flash goes on when the page is left: its page stays, hearing the host, to be shown again.
    this.flows++;
    this.flashedPort = get(_selectedDevice)?.port ?? null;
    keptPage = this;
    const stop = this.listenToHost();
    try {
      this.progress.set(null);
      await steps(file, claim.tag);
    } finally {
      stop();
      this.flows--;
      // A visit that shows the page now shows the outcome; otherwise the next visit will.
      if (keptPage === this && this.visits > 0) keptPage = null;
      claim.release();
    }
  }

  private async confirmedSteps(file: string, tag: TagReservation): Promise<void> {
    this.append('info', 'Begin firmware update');
    this.append('info', 'Checking device state...');
    if (!(await this.validate(file))) return;

    await withBatteryPaused({ waitMs: batteryReadWaitMs }, async () => {
      // The toast lasts as long as the device part of the flow and ends with its outcome.
      const toast = toasts.pending('Flashing firmware...');
      const failure = await this.deviceSteps(file, tag);
      this.append(failure ? 'error' : 'warning', failure ?? confirmedSuccessLine);
      if (failure) toasts.settle(toast, 'error', failure);
      else toasts.settle(toast, 'success', flashedToast);
    });
  }

  // Write mode, DFU mode, the flash: answers the failure line, or null when the device is flashed.
  private async deviceSteps(file: string, tag: TagReservation): Promise<string | null> {
    this.append('info', 'Setting device to enable modification');
    if (!(await deviceCall('/state', 'post', { state: 2 }, '', tag)).success) return 'Failed to set state';
    this.append('info', 'Device state set');
    this.append('info', 'Putting device to DFU mode');
    const entered = await deviceCall('/enter-dfu', 'post', {}, '', tag);
    // A tag may reboot into its bootloader as soon as it has the command, taking its port with
    // it before the reply's silence ends: that is the command done, and the flash finds the
    // bootloader (or says it never came).
    if (!entered.success && !entered.message?.includes(tagLeftText)) return 'Failed to set DFU mode';
    this.append('info', 'DFU mode set');
    // flash_firmware itself waits for the device to come back as a DFU device.
    return this.flash(file);
  }

  private async validate(file: string): Promise<boolean> {
    try {
      await invoke('validate_firmware', { file });
    } catch (error) {
      this.append('error', `Failed to flash firmware: ${errorText(error)}`);
      return false;
    }
    this.append('info', 'Validation Complete');
    return true;
  }

  // Answers the failure line, or null when the host flashed the file.
  private async flash(file: string): Promise<string | null> {
    try {
      await invoke('flash_firmware', { file });
      return null;
    } catch (error) {
      return `Failed to flash firmware: ${errorText(error)}`;
    }
  }
}
