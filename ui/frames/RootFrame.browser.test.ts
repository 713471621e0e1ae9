import { afterEach, describe, expect, it, vi } from 'vitest';
import { page } from 'vitest/browser';
import App from '../App.svelte';
import * as toasts from '../components/toasts';
import { render } from '../testing/render';
import { _selectedDevice } from '../workspace/stores';
import { emitHostEvent, hostListenerCount, scriptHost, startAt } from '../testing/scriptedHost';
import { configReply, stateReply } from '../testing/deviceReplies';
import { reserveTag } from '../workspace/tagReservation';
import { flashRefusalText } from './fileDrop';

afterEach(() => {
  _selectedDevice.set(null);
  vi.restoreAllMocks();
});

describe('RootFrame', () => {
  it('with no device closes the splash without waiting and sends the user to the discovery screen', async () => {
    const log = vi.spyOn(console, 'log');
    // What the first frame drawn after the host is asked to swap the splash for the main window holds:
    // the window shows the page from that frame on.
    let shownInFirstFrame = '';
    const calls = scriptHost(({ command }) => {
      if (command === 'close_splashscreen') requestAnimationFrame(() => (shownInFirstFrame = document.body.textContent ?? ''));
      return new Promise(() => {}); // the host never answers
    });
    startAt('/manage/config');
    render(App, {});
    await expect.element(page.getByRole('heading', { name: 'Select A Device' })).toBeVisible();
    expect(location.pathname).toBe('/');
    // The device list asks for the recent files besides.
    expect(calls.filter((call) => call.command !== 'recent_log_files')).toEqual([{ command: 'close_splashscreen', args: {} }]);
    await vi.waitUntil(() => shownInFirstFrame !== '');
    expect(shownInFirstFrame).toContain('Select A Device');
    expect(log).toHaveBeenCalledWith('no device selected...');
  });

  it('ignores a failing close_splashscreen', async () => {
    const calls = scriptHost(() => Promise.reject('Main window not found'));
    startAt('/');
    render(App, {});
    await expect.element(page.getByRole('heading', { name: 'Select A Device' })).toBeVisible();
    expect(calls.map((call) => call.command).filter((command) => command !== 'recent_log_files')).toEqual(['close_splashscreen']);
  });

  it('opens a file dropped on the window as a saved log', async () => {
    const calls = scriptHost(async (call) => (call.command === 'read_log_file' ? Promise.reject('cannot read it') : { files: [], gone: [] }));
    startAt('/');
    render(App, {});
    await vi.waitUntil(() => hostListenerCount('file_dropped') === 1);
    emitHostEvent('file_dropped', { path: '/home/ada/flight one.csv' });
    await vi.waitUntil(() => calls.some((call) => call.command === 'read_log_file'), { timeout: 10000 });
    expect(calls.find((call) => call.command === 'read_log_file')?.args).toEqual({ path: '/home/ada/flight one.csv' });
    // It could not be read: the message says why, and the user is back where the file was dropped.
    await expect.element(page.getByText('cannot read it')).toBeVisible();
    await vi.waitUntil(() => location.pathname === '/', { timeout: 10000 });
  });

  it('refuses a file dropped during a firmware flash, with a message, and leaves the flash on screen', async () => {
    const calls = scriptHost(async () => null);
    _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/ttyACM0' });
    startAt('/manage/update');
    render(App, {});
    await expect.element(page.getByRole('button', { name: 'Select Firmware File' })).toBeVisible();
    await vi.waitUntil(() => hostListenerCount('file_dropped') === 1);
    const flash = reserveTag()!;
    try {
      emitHostEvent('file_dropped', { path: '/home/ada/flight one.csv' });
      await expect.element(page.getByText(flashRefusalText)).toBeVisible();
    } finally {
      flash.release();
    }
    expect(location.pathname).toBe('/manage/update');
    expect(calls.some((call) => call.command === 'read_log_file')).toBe(false);
  });

  it('asks before a dropped file discards an unsaved edit of the configuration', async () => {
    const calls = scriptHost(async ({ command, args }) => {
      if (command === 'write_data') {
        const data = String(args.data);
        return data.startsWith('cd 02 01 00') ? configReply({ name: 'Blue Kite' }) : data.startsWith('cd 06 00') ? stateReply(2) : '001A00';
      }
      return command === 'read_log_file' ? Promise.reject('cannot read it') : { files: [], gone: [] };
    });
    _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/ttyACM0' });
    startAt('/manage/config');
    render(App, {});
    const name = page.getByRole('textbox', { name: 'Device Name' });
    await expect.element(name).toHaveValue('Blue Kite');
    await vi.waitUntil(() => hostListenerCount('file_dropped') === 1);
    await name.fill('Red Kite');

    const read = () => calls.filter((call) => call.command === 'read_log_file').length;
    emitHostEvent('file_dropped', { path: '/home/ada/flight one.csv' });
    const dialog = page.getByRole('dialog');
    await expect.element(dialog).toHaveTextContent('The changes on this page are not saved. Open the dropped file and discard them?');
    await page.getByRole('button', { name: 'Keep editing' }).click();
    await expect.element(dialog).not.toBeInTheDocument();
    expect(location.pathname).toBe('/manage/config');
    await expect.element(name).toHaveValue('Red Kite');
    expect(read()).toBe(0);

    emitHostEvent('file_dropped', { path: '/home/ada/flight one.csv' });
    await page.getByRole('button', { name: 'Discard and open' }).click();
    await vi.waitUntil(() => read() === 1, { timeout: 10000 });
  });

  it('with a device selected stays on the page it was started on', async () => {
    const log = vi.spyOn(console, 'log');
    scriptHost(async () => null);
    _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/ttyACM0' });
    startAt('/manage/update');
    render(App, {});
    await expect.element(page.getByRole('button', { name: 'Select Firmware File' })).toBeVisible();
    expect(location.pathname).toBe('/manage/update');
    expect(log).not.toHaveBeenCalledWith('no device selected...');
  });

  it('shows toasts at the bottom centre in their own colours; a loading toast can be dismissed', async () => {
    scriptHost(async () => null);
    startAt('/velmora');
    render(App, {});
    toasts.success('Handshake successful');
    const shown = page.getByText('Handshake successful');
    await expect.element(shown).toBeVisible();
    const toast = shown.element().closest('[data-sonner-toast]')!;
    expect(toast.getAttribute('data-type')).toBe('success');
    expect(toast.getAttribute('data-rich-colors')).toBe('true');
    const area = toast.closest('[data-sonner-toaster]')!;
    expect([area.getAttribute('data-y-position'), area.getAttribute('data-x-position')]).toEqual(['bottom', 'center']);

    const id = toasts.loading('Connecting to 0123456789...');
    await expect.element(page.getByText('Connecting to 0123456789...')).toBeVisible();
    toasts.dismiss(id);
    await expect.element(page.getByText('Connecting to 0123456789...')).not.toBeInTheDocument();
  });

  it('keeps a pending toast until its work ends, then shows the outcome in its place for the usual time', async () => {
    scriptHost(async () => null);
    startAt('/velmora');
    render(App, {});
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
    try {
      const id = toasts.pending('Flashing firmware...');
      await expect.element(page.getByText('Flashing firmware...')).toBeVisible();
      await vi.advanceTimersByTimeAsync(60_000);
      await expect.element(page.getByText('Flashing firmware...')).toBeVisible();

      toasts.settle(id, 'success', 'Firmware flashed successfully');
      const outcome = page.getByText('Firmware flashed successfully');
      await expect.element(outcome).toBeVisible();
      expect(outcome.element().closest('[data-sonner-toast]')!.getAttribute('data-type')).toBe('success');
      // Replaced, not joined by a second toast.
      const flashToasts = [...document.querySelectorAll('[data-sonner-toast]')].filter((toast) => /firmware/i.test(toast.textContent ?? ''));
      expect(flashToasts).toHaveLength(1);
      expect(page.getByText('Flashing firmware...').query()).toBeNull();

      await vi.advanceTimersByTimeAsync(5_000);
      await expect.element(outcome).not.toBeInTheDocument();
    } finally {
      vi.useRealTimers();
    }
  });
});
