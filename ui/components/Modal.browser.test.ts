import { afterEach, describe, expect, it, vi } from 'vitest';
import { createRawSnippet } from 'svelte';
import { page, userEvent } from 'vitest/browser';
import Modal from './Modal.svelte';
import { boundValue } from '../testing/boundValue.svelte';
import { render } from '../testing/render';

const question = '<p>Delete this log?</p>';
const withControls = '<div><p>Delete this log?</p><button>Cancel</button><button>Yes, Delete Log</button></div>';

function openModal(content = question, open = true): { show: { value: boolean } } {
  const show = boundValue(open);
  render(Modal, {
    get show() {
      return show.value;
    },
    set show(next) {
      show.value = next;
    },
    children: createRawSnippet(() => ({ render: () => content })),
  });
  return { show };
}

// A control on the page behind the dialog, removed after the test.
const controlsBehind: HTMLButtonElement[] = [];
afterEach(() => controlsBehind.splice(0).forEach((button) => button.remove()));

function controlBehind(label: string): HTMLButtonElement {
  const button = document.createElement('button');
  button.textContent = label;
  document.body.prepend(button);
  controlsBehind.push(button);
  return button;
}

const focusedText = () => document.activeElement?.textContent;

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

  it('closes on Escape, as Cancel does, and gives focus back to the control that opened it', async () => {
    const opener = controlBehind('Delete');
    opener.focus();
    const { show } = openModal(withControls, false);
    show.value = true;
    await expect.element(page.getByRole('dialog')).toBeVisible();
    expect(focusedText()).toBe('Cancel');

    await userEvent.keyboard('{Escape}');
    expect(show.value).toBe(false);
    await expect.element(page.getByRole('dialog')).not.toBeInTheDocument();
    expect(document.activeElement).toBe(opener);
  });

  it('keeps Tab and Shift+Tab inside while open', async () => {
    const behind = controlBehind('Behind');
    openModal(withControls);
    await expect.element(page.getByRole('dialog')).toBeVisible();
    const seen: (string | null | undefined)[] = [];
    for (let i = 0; i < 3; i++) {
      await userEvent.keyboard('{Tab}');
      seen.push(focusedText());
    }
    await userEvent.keyboard('{Shift>}{Tab}{/Shift}');
    seen.push(focusedText());
    expect(seen).toEqual(['Yes, Delete Log', 'Cancel', 'Yes, Delete Log', 'Cancel']);
    await userEvent.keyboard('{Shift>}{Tab}{/Shift}');
    expect(focusedText()).toBe('Yes, Delete Log');

    // Focus sent behind the dialog comes back into it.
    behind.focus();
    expect(focusedText()).toBe('Cancel');
  });

  it('opens when show is set', async () => {
    const { show } = openModal();
    show.value = false;
    await expect.element(page.getByRole('dialog')).not.toBeInTheDocument();
    show.value = true;
    await expect.element(page.getByRole('dialog')).toBeVisible();
  });
});
