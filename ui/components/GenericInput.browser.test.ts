import { describe, expect, it } from 'vitest';
import { page, userEvent } from 'vitest/browser';
import GenericInput from './GenericInput.svelte';
import { boundValue } from '../testing/boundValue.svelte';
import { render } from '../testing/render';

const errorColour = 'rgb(255, 110, 120)';
const textColour = 'rgb(241, 242, 246)';

function counter(target: HTMLElement): HTMLElement {
  return target.querySelector('[data-testid="remaining-characters"]')!;
}

describe('GenericInput', () => {
  it.each([
    ['at the limit', 16, '0', textColour],
    ['over the limit', 20, '-4', errorColour],
  ])('counts remaining characters %s and keeps everything typed', async (_, length, shown, colour) => {
    const value = boundValue<string | number | null>('');
    const target = render(GenericInput, {
      label: 'Name',
      id: 'name',
      maxLength: 16,
      get value() {
        return value.value;
      },
      set value(next) {
        value.value = next;
      },
    });
    const text = 'x'.repeat(length);
    await userEvent.fill(page.getByLabelText('Name'), text);
    expect(value.value).toBe(text);
    await expect.element(page.getByLabelText('Name')).toHaveValue(text);
    expect(counter(target).textContent).toBe(shown);
    expect(getComputedStyle(counter(target)).color).toBe(colour);
  });

  it('shows a value set from outside', async () => {
    const value = boundValue<string | number | null>('abc');
    render(GenericInput, {
      label: 'Name',
      id: 'name',
      get value() {
        return value.value;
      },
      set value(next) {
        value.value = next;
      },
    });
    await expect.element(page.getByLabelText('Name')).toHaveValue('abc');
    value.value = 'changed';
    await expect.element(page.getByLabelText('Name')).toHaveValue('changed');
  });

  it('a number input gives numbers, and null once emptied', async () => {
    const value = boundValue<string | number | null>(5);
    render(GenericInput, {
      label: 'Seconds',
      id: 'seconds',
      type: 'number',
      get value() {
        return value.value;
      },
      set value(next) {
        value.value = next;
      },
    });
    const input = page.getByLabelText('Seconds');
    await userEvent.fill(input, '42');
    expect(value.value).toBe(42);
    await userEvent.clear(input);
    expect(value.value).toBeNull();
  });

  it('shows its help text on the first click of the help icon and hides it on the second only', async () => {
    render(GenericInput, { label: 'Name', id: 'name', helpText: 'Up to 16 characters', postText: 'chars' });
    await expect.element(page.getByText('chars')).toBeVisible();
    await expect.element(page.getByRole('tooltip')).not.toBeInTheDocument();
    await userEvent.click(page.getByRole('button', { name: 'Help' }));
    await expect.element(page.getByRole('tooltip')).toHaveTextContent('Up to 16 characters');
    await userEvent.click(page.getByLabelText('Name'));
    await userEvent.click(document.body);
    await expect.element(page.getByRole('tooltip')).toBeVisible();
    await userEvent.click(page.getByRole('button', { name: 'Help' }));
    await expect.element(page.getByRole('tooltip')).not.toBeInTheDocument();
  });
});
