import { describe, expect, it } from 'vitest';
import { page, userEvent } from 'vitest/browser';
import { get } from 'svelte/store';
import { render } from '../testing/render';
import Router from '../frames/Router.svelte';
import { currentRoute, navigate } from './router';
import { startAt } from '../testing/scriptedHost';

// The configuration page shows its loading prompt or, once loaded, its save button.
const configurationPage = () => page.getByText(/^(Loading Config, Please Wait\.\.\.|Save Config)$/);

function waitForPopState(): Promise<void> {
  return new Promise((resolve) => window.addEventListener('popstate', () => resolve(), { once: true }));
}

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
    const frame = target.querySelector('.workspace-frame');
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
});
