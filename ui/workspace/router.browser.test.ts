import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { page, userEvent } from 'vitest/browser';
import { get } from 'svelte/store';
import { render } from '../testing/render';
import Router from '../frames/Router.svelte';
import { currentRoute, navigate } from './router';
import { _deviceState, _selectedDevice } from './stores';
import { scriptHost, startAt } from '../testing/scriptedHost';

// The configuration page shows its loading prompt or, once loaded, its save button.
const configurationPage = () => page.getByText(/^(Loading Config, Please Wait\.\.\.|Save Config)$/);

function waitForPopState(): Promise<void> {
  return new Promise((resolve) => window.addEventListener('popstate', () => resolve(), { once: true }));
}

// A tag in write mode is selected unless a test says otherwise; it answers nothing.
beforeEach(() => {
  scriptHost(() => new Promise(() => {}));
  _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/ttyACM0' });
  _deviceState.set('2');
});

afterEach(() => {
  _selectedDevice.set(null);
  _deviceState.set(0);
});

const deviceList = () => page.getByRole('heading', { name: 'Select A Device' });
const updatePage = () => page.getByRole('button', { name: 'Select Firmware File' });

describe('router', () => {
  it('shows the page of the current location and follows navigate', async () => {
    startAt('/manage/config');
    render(Router, {});
    await expect.element(configurationPage()).toBeVisible();
    navigate('/manage/data/flight%20one.txt');
    await expect.element(page.getByText('flight one.txt', { exact: true })).toBeVisible();
    expect(location.pathname).toBe('/manage/data/flight%20one.txt');
    expect(get(currentRoute)).toMatchObject({ id: '/manage/data/[fileName]', params: { fileName: 'flight one.txt' } });
  });

  it('goes back and forward through the history', async () => {
    startAt('/');
    render(Router, {});
    navigate('/manage/config');
    navigate('/manage/update');
    await expect.element(page.getByRole('button', { name: 'Select Firmware File' })).toBeVisible();
    let moved = waitForPopState();
    history.back();
    await moved;
    await expect.element(configurationPage()).toBeVisible();
    moved = waitForPopState();
    history.forward();
    await moved;
    await expect.element(page.getByRole('button', { name: 'Select Firmware File' })).toBeVisible();
  });

  it('follows links inside the app without loading the page again, and keeps the workspace frame', async () => {
    startAt('/manage/config');
    const target = render(Router, {});
    // The workspace is fetched on its first use: the frame is there once its page shows.
    await expect.element(configurationPage()).toBeVisible();
    const frame = target.querySelector('.workspace-frame');
    expect(frame).not.toBeNull();
    (window as { notReloaded?: boolean }).notReloaded = true;
    await userEvent.click(page.getByRole('link', { name: 'Update' }));
    await expect.element(page.getByRole('button', { name: 'Select Firmware File' })).toBeVisible();
    expect(location.pathname).toBe('/manage/update');
    expect((window as { notReloaded?: boolean }).notReloaded).toBe(true);
    expect(target.querySelector('.workspace-frame')).toBe(frame);
  });

  it('shows the error page with 404 for an unknown route', async () => {
    startAt('/manage/nothing-here');
    render(Router, {});
    await expect.element(page.getByRole('heading', { name: '404' })).toBeVisible();
    await expect.element(page.getByText('Not Found')).toBeVisible();
  });

  it('shows nothing of its own at /velmora', async () => {
    startAt('/velmora');
    const target = render(Router, {});
    expect(target.textContent?.trim()).toBe('');
  });

  it('never shows a workspace page without a tag, also through the history', async () => {
    startAt('/');
    render(Router, {});
    navigate('/manage/config');
    navigate('/manage/update');
    await expect.element(updatePage()).toBeVisible();
    // Disconnect: the selection goes, then the device list.
    _selectedDevice.set(null);
    navigate('/');
    await expect.element(deviceList()).toBeVisible();

    const moved = waitForPopState();
    history.back();
    await moved;
    expect(location.pathname).toBe('/');
    await expect.element(deviceList()).toBeVisible();
    expect(get(currentRoute)).toMatchObject({ id: '/' });

    navigate('/manage/data');
    expect(location.pathname).toBe('/');
  });

  it('in lock mode refuses the stored logs and the update screen, however they are reached', async () => {
    startAt('/manage/config');
    render(Router, {});
    navigate('/manage/data');
    navigate('/manage/config');
    _deviceState.set('3');
    await expect.element(configurationPage()).toBeVisible();

    // Back would reopen the stored logs: the configuration stays, in place of that entry.
    const moved = waitForPopState();
    history.back();
    await moved;
    expect(location.pathname).toBe('/manage/config');
    expect(get(currentRoute)).toMatchObject({ id: '/manage/config' });

    const entries = history.length;
    navigate('/manage/update/');
    expect(location.pathname).toBe('/manage/config');
    expect(history.length).toBe(entries);
    await expect.element(configurationPage()).toBeVisible();
  });

  it('leaves a page lock mode closes when the mode turns to lock, without a history entry for it', async () => {
    startAt('/manage/config');
    render(Router, {});
    navigate('/manage/data/flight%20one.txt');
    await expect.element(page.getByText('flight one.txt', { exact: true })).toBeVisible();
    const entries = history.length;
    _deviceState.set('3');
    await expect.element(configurationPage()).toBeVisible();
    expect(location.pathname).toBe('/manage/config');
    expect(history.length).toBe(entries);
  });
});
