import { afterEach, describe, expect, it } from 'vitest';
import { page, userEvent } from 'vitest/browser';
import { _selectedDevice } from '../../workspace/stores';
import { emitHostEvent, scriptHost } from '../../testing/scriptedHost';
import { render } from '../../testing/render';
import FirmwareUpdateScreen from './FirmwareUpdateScreen.svelte';

const file = '/tmp/fw/velmora.bin';
const warning = 'rgb(255, 165, 2)';
const success = 'rgb(5, 196, 107)';

function consoleLines(): HTMLElement[] {
  return [...page.getByRole('log').element().children] as HTMLElement[];
}

function buttons() {
  return ['Select Firmware File', 'Flash Firmware', 'Force Flash'].map((name) => page.getByRole('button', { name }));
}

afterEach(() => _selectedDevice.set(null));

describe('FirmwareUpdateScreen', () => {
  it('opens with the three banner lines in the warning colour and keeps the newest line in view', async () => {
    scriptHost(async () => null);
    render(FirmwareUpdateScreen, {});
    await expect.poll(() => consoleLines().map((line) => line.textContent)).toEqual([
      '='.repeat(46),
      'Select a firmware file to flash your device',
      '='.repeat(46),
    ]);
    expect(consoleLines().map((line) => getComputedStyle(line).color)).toEqual([warning, warning, warning]);

    for (let i = 1; i <= 24; i++) emitHostEvent('dfu-output', `tool line ${i}`);
    emitHostEvent('dfu-output', 'first half\nsecond half');
    await expect.poll(() => consoleLines().length).toBe(28);
    const area = page.getByRole('log').element();
    const newest = consoleLines().at(-1)!;
    await expect.poll(() => area.scrollTop + area.clientHeight).toBeGreaterThanOrEqual(area.scrollHeight - 1);
    expect(getComputedStyle(newest).color).toBe(success);
    // A line break inside a message is kept: the block is two text lines high.
    const lineHeight = consoleLines()[3].getBoundingClientRect().height;
    expect(newest.getBoundingClientRect().height).toBeGreaterThan(1.5 * lineHeight);
  });

  it('asks for confirmation word for word, and runs the flow only after "Yes, Flash Device"', async () => {
    _selectedDevice.set({ vid: 0xaef0, pid: 0, port: 'COM5' });
    let finishFlash!: () => void;
    const calls = scriptHost(
      async ({ command }) => {
        if (command === 'flash_firmware') {
          emitHostEvent('dfu-progress', { phase: 'Download', percent: 25 });
          emitHostEvent('dfu-output', 'Download\t[=====              ]  25%\rDownload\t[==========         ]  50%\n');
          emitHostEvent('dfu-progress', { phase: 'Download', percent: 50 });
          await new Promise<void>((resolve) => (finishFlash = resolve));
        }
        return command === 'write_data' ? '001A00' : null;
      },
      { openFileDialog: async () => file },
    );
    render(FirmwareUpdateScreen, {});
    await userEvent.click(page.getByRole('button', { name: 'Select Firmware File' }));
    await expect.element(page.getByText(`Selected firmware file: ${file}`)).toBeVisible();

    await userEvent.click(page.getByRole('button', { name: 'Flash Firmware' }));
    const dialog = page.getByRole('dialog');
    await expect.element(dialog).toBeVisible();
    expect([...dialog.element().querySelectorAll('h2, p')].map((node) => node.textContent!.replace(/\s+/g, ' ').trim())).toEqual([
      'Confirm Flash',
      `File: ${file}`,
      'Make sure you select the correct file and that it is compatible with your device.',
      'Flashing the wrong file may permanently brick your device, rendering it unusable.',
      'Hold down the power button for the entire duration of the flashing process, or the power failure may permanently brick your device, rendering it unusable.',
      'Hold down the power button until you see the message "Firmware flashed successfully, you may now restart the device."',
    ]);
    await userEvent.click(page.getByRole('button', { name: 'Cancel' }));
    await expect.element(dialog).not.toBeInTheDocument();
    expect(calls).toEqual([]);

    await userEvent.click(page.getByRole('button', { name: 'Flash Firmware' }));
    await userEvent.click(page.getByRole('button', { name: 'Yes, Flash Device' }));
    await expect.element(page.getByRole('status', { name: 'Firmware update' })).toHaveTextContent('Download 50%');
    for (const button of buttons()) await expect.element(button).toBeDisabled();
    expect(page.getByRole('progressbar').element().getAttribute('aria-valuenow')).toBe('50');
    // The console shows the progress row as a terminal would: its last drawing, on a line of its own.
    expect(consoleLines().at(-1)!.textContent).toBe('Download\t[==========         ]  50%\n');

    finishFlash();
    await expect.element(page.getByText('Firmware flashed successfully, you may now restart the device.')).toBeVisible();
    for (const button of buttons()) await expect.element(button).toBeEnabled();
    expect(calls.map((call) => call.args.data ?? call.command)).toEqual([
      'validate_firmware',
      'cd 07 01 02',
      'cd 11 00',
      'flash_firmware',
    ]);
  });

  it('shows a flash started on an earlier visit with its console and progress, then its outcome', async () => {
    let finishFlash!: () => void;
    scriptHost(
      async ({ command }) => {
        if (command === 'flash_firmware') {
          await new Promise<void>((resolve) => (finishFlash = resolve));
          emitHostEvent('dfu-progress', { phase: 'Download', percent: 40 });
          emitHostEvent('dfu-output', 'heard while no visit showed the page');
        }
        return null;
      },
      { openFileDialog: async () => file },
    );
    const first = render(FirmwareUpdateScreen, {});
    await userEvent.click(page.getByRole('button', { name: 'Select Firmware File' }));
    await userEvent.click(page.getByRole('button', { name: 'Force Flash' }));
    await expect.element(page.getByRole('button', { name: 'Force Flash' })).toBeDisabled();
    first.remove();
    finishFlash();

    render(FirmwareUpdateScreen, {});
    await expect.element(page.getByText('Firmware flashed successfully, you may now let go of the power button and restart the device.')).toBeVisible();
    const shown = consoleLines().map((line) => line.textContent);
    expect(shown).toContain(`Selected firmware file: ${file}`);
    expect(shown).toContain('heard while no visit showed the page');
    await expect.element(page.getByRole('status', { name: 'Firmware update' })).toHaveTextContent('Download 40%');
    for (const button of buttons()) await expect.element(button).toBeEnabled();
  });

  it('shows a flash that still runs as running, with the buttons disabled', async () => {
    let finishFlash!: () => void;
    scriptHost(
      async ({ command }) => {
        if (command === 'flash_firmware') await new Promise<void>((resolve) => (finishFlash = resolve));
        return null;
      },
      { openFileDialog: async () => file },
    );
    const first = render(FirmwareUpdateScreen, {});
    await userEvent.click(page.getByRole('button', { name: 'Select Firmware File' }));
    await userEvent.click(page.getByRole('button', { name: 'Force Flash' }));
    await expect.element(page.getByRole('button', { name: 'Force Flash' })).toBeDisabled();
    first.remove();

    render(FirmwareUpdateScreen, {});
    await expect.element(page.getByRole('status', { name: 'Firmware update' })).toHaveTextContent('Firmware update in progress');
    for (const button of buttons()) await expect.element(button).toBeDisabled();
    finishFlash();
    await expect.element(page.getByRole('button', { name: 'Force Flash' })).toBeEnabled();
  });

  it('keeps both flashes unusable, with a hint, until a file is chosen', async () => {
    let answer: string | null = file;
    const calls = scriptHost(async () => null, { openFileDialog: async () => answer });
    render(FirmwareUpdateScreen, {});
    const [select, flash, force] = buttons();
    const hint = page.getByText('Choose a firmware file first');
    await expect.element(hint).toBeVisible();
    await expect.element(flash).toBeDisabled();
    await expect.element(force).toBeDisabled();
    // A click that reaches the buttons anyway opens nothing and starts nothing.
    (flash.element() as HTMLButtonElement).click();
    (force.element() as HTMLButtonElement).click();
    expect(page.getByRole('dialog').query()).toBeNull();

    await userEvent.click(select);
    await expect.element(flash).toBeEnabled();
    await expect.element(force).toBeEnabled();
    await expect.element(hint).not.toBeInTheDocument();

    answer = null;
    await userEvent.click(select);
    await expect.element(page.getByText('Could not select file')).toBeVisible();
    await expect.element(flash).toBeDisabled();
    await expect.element(hint).toBeVisible();
    expect(calls).toEqual([]);
  });
});
