import { describe, expect, it, vi } from 'vitest';
import { createRawSnippet } from 'svelte';
import { page, userEvent } from 'vitest/browser';
import Modal from './Modal.svelte';
import { boundValue } from '../testing/boundValue.svelte';
import { render } from '../testing/render';

function openModal(): { show: { value: boolean } } {
  const show = boundValue(true);
  render(Modal, {
    get show() {
      return show.value;
    },
    set show(next) {
      show.value = next;
    },
    children: createRawSnippet(() => ({ render: () => '<p>Delete this log?</p>' })),
  });
  return { show };
}

describe('Modal', () => {
  it('stays open when its content is clicked', async () => {
    const { show } = openModal();
    await userEvent.click(page.getByText('Delete this log?'));
    expect(show.value).toBe(true);
    await expect.element(page.getByRole('dialog')).toBeVisible();
  });

  it('closes on a click on the backdrop and then lets clicks through', async () => {
    const behind = vi.fn();
    const button = document.createElement('button');
    button.textContent = 'Behind';
    button.onclick = behind;
    document.body.prepend(button);
    try {
      const { show } = openModal();
      const backdrop = page.getByTestId('modal-backdrop');
      expect(getComputedStyle(backdrop.element()).backgroundColor).toBe('rgba(0, 0, 0, 0.5)');
      await userEvent.click(backdrop, { position: { x: 5, y: 5 } });
      expect(show.value).toBe(false);
      await expect.element(page.getByRole('dialog')).not.toBeInTheDocument();
      await userEvent.click(page.getByRole('button', { name: 'Behind' }));
      expect(behind).toHaveBeenCalledTimes(1);
    } finally {
      button.remove();
    }
  });

  it('opens when show is set', async () => {
    const { show } = openModal();
    show.value = false;
    await expect.element(page.getByRole('dialog')).not.toBeInTheDocument();
    show.value = true;
    await expect.element(page.getByRole('dialog')).toBeVisible();
  });
});
