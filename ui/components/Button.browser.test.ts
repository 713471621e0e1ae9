import { describe, expect, it, vi } from 'vitest';
import { page, userEvent } from 'vitest/browser';
import Button from './Button.svelte';
import { render } from '../testing/render';

const errorColour = 'rgb(255, 71, 87)';

describe('Button', () => {
  it('emits click once per click while enabled', async () => {
    const onclick = vi.fn();
    render(Button, { label: 'Save', onclick });
    await userEvent.click(page.getByRole('button', { name: 'Save' }));
    expect(onclick).toHaveBeenCalledTimes(1);
    expect(onclick).toHaveBeenCalledWith();
  });

  it.each([
    ['disabled', { disabled: true }],
    ['loading', { loading: true }],
  ])('emits no click while %s, neither from the pointer nor from a scripted click', async (_, state) => {
    const onclick = vi.fn();
    render(Button, { label: 'Save', onclick, ...state });
    const button = page.getByRole('button', { name: 'Save' });
    await userEvent.click(button, { force: true });
    (button.element() as HTMLButtonElement).click();
    expect(onclick).not.toHaveBeenCalled();
  });

  it('while loading covers its content with a spinner and takes no pointer input, without being disabled', async () => {
    render(Button, { label: 'Flash', loading: true });
    const button = page.getByRole('button', { name: 'Flash' });
    await expect.element(button).toBeEnabled();
    await expect.element(button.getByRole('status', { name: 'Loading' })).toBeVisible();
    expect(getComputedStyle(button.element()).pointerEvents).toBe('none');
  });

  it('iconOnly with isError is transparent and shows only its icon, in the error colour', async () => {
    const target = render(Button, { label: 'Disconnect', icon: 'left-from-bracket', iconOnly: true, isError: true });
    const button = page.getByRole('button', { name: 'Disconnect' });
    await expect.element(button).toBeVisible();
    expect(target.textContent?.trim()).toBe('');
    const style = getComputedStyle(button.element());
    expect(style.backgroundColor).toBe('rgba(0, 0, 0, 0)');
    const icon = target.querySelector('svg[data-icon="left-from-bracket"]')!;
    expect(getComputedStyle(icon).color).toBe(errorColour);
    expect(getComputedStyle(icon).opacity).toBe('1');
  });

  it('has the chevron by default, no icon when given none, and takes the full width on request', async () => {
    const target = render(Button, { label: 'Next' });
    expect(target.querySelector('svg[data-icon="chevron-right"]')).not.toBeNull();
    const bare = render(Button, { label: 'Plain', icon: '' });
    expect(bare.querySelector('svg')).toBeNull();
    const wide = render(Button, { label: 'Wide', fullWidth: true });
    const wideButton = wide.querySelector('button')!;
    expect(wideButton.getBoundingClientRect().width).toBe(wide.getBoundingClientRect().width);
  });
});
