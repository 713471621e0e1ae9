import { describe, expect, it } from 'vitest';
import { page } from 'vitest/browser';
import LoadingPrompt from './LoadingPrompt.svelte';
import { render } from '../testing/render';

describe('LoadingPrompt', () => {
  it.each([
    [0, 0],
    [15_000, 0.5],
    [20_000, 0.95],
    [45_000, 0.95],
  ])('after %i ms the fill covers %f of the bar', async (elapsed, share) => {
    const target = render(LoadingPrompt, { text: 'Reading the log...' });
    await expect.element(page.getByText('Reading the log...')).toBeVisible();
    const bar = target.querySelector<HTMLElement>('[role="progressbar"]')!;
    const fill = bar.firstElementChild as HTMLElement;
    const [animation] = fill.getAnimations();
    animation.pause();
    animation.currentTime = elapsed;
    expect(fill.getBoundingClientRect().width).toBeCloseTo(bar.getBoundingClientRect().width * share, 0);
    expect(bar.getBoundingClientRect().height).toBe(8);
  });

  it.each([
    [0, 0],
    [0.06, 0.06],
    [0.5, 0.5],
    [1.2, 1],
  ])('a measured share of %f fills %f of the bar, at once, with the detail under it', async (fraction, share) => {
    const target = render(LoadingPrompt, { text: 'Loading Data, Please Wait...', fraction, detail: '5.00 of 10.00 KB' });
    await expect.element(page.getByText('5.00 of 10.00 KB')).toBeVisible();
    const bar = target.querySelector<HTMLElement>('[role="progressbar"]')!;
    const fill = bar.firstElementChild as HTMLElement;
    // Nothing plays on a schedule: the fill stands where the share puts it.
    expect(fill.getAnimations()).toEqual([]);
    expect(fill.getBoundingClientRect().width).toBeCloseTo(bar.getBoundingClientRect().width * share, 0);
    expect(bar.getAttribute('aria-valuenow')).toBe(String(share * 100));
  });
});
