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
});
