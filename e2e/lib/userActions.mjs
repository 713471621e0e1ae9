import { waitFor } from './wait.mjs';

// Clicks, with the mouse, the first visible link or button whose own text is exactly `text`.
export async function clickVisible(page, text, selector = 'a, button') {
  const target = await waitFor(
    () =>
      page.evaluateHandle(
        (selector, text) =>
          [...document.querySelectorAll(selector)].find((element) => element.textContent.trim() === text && element.offsetParent !== null) ?? null,
        selector,
        text,
      ).then((handle) => handle.asElement()),
    { what: `something to click reading "${text}"`, timeout: 20000 },
  );
  await target.click();
}

// Leaves the current workspace screen for another one and comes back, as a user does to load it afresh.
export async function reenter(page, away, back, backPath) {
  await clickVisible(page, away);
  await waitFor(() => page.evaluate((path) => location.pathname !== path, backPath), { what: `the move to ${away}` });
  await clickVisible(page, back);
  await waitFor(() => page.evaluate((path) => location.pathname === path, backPath), { what: `the move back to ${back}` });
}

// Uncaught errors and unhandled rejections of the page, collected while a test file runs.
export function collectPageErrors(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  return errors;
}
