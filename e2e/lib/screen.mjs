import { waitFor } from './wait.mjs';

// What a user sees, read from the page.
export const bodyText = (page) => page.evaluate(() => document.body.innerText);
export const cardTexts = (page) => page.$$eval('button.device-card', (cards) => cards.map((card) => card.innerText.trim()));

export function waitForText(page, text, { timeout = 15000 } = {}) {
  return waitFor(async () => (await bodyText(page)).includes(text), { timeout, what: `the text "${text}"` });
}

// Clicks the button, link or card whose visible text (or label) is exactly `text`.
export async function clickText(page, text, selector = 'button, a') {
  const clicked = await page.$$eval(
    selector,
    (elements, wanted) => {
      const target = elements.find((element) => element.innerText.trim() === wanted || element.getAttribute('aria-label') === wanted);
      target?.click();
      return Boolean(target);
    },
    text,
  );
  if (!clicked) throw new Error(`nothing to click with the text "${text}"`);
}

// Collects the page's console lines from now on.
export function recordConsole(page) {
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  return lines;
}

// From now on, keeps the text of everything the page adds, so a message shown only briefly (a
// loading toast while a quick call runs) is still seen by a test that polls more slowly.
export function recordShownTexts(page) {
  return page.evaluate(() => {
    window.__shownTexts = [];
    new MutationObserver((mutations) => {
      for (const mutation of mutations) {
        if (mutation.type === 'characterData') window.__shownTexts.push(mutation.target.data);
        for (const node of mutation.addedNodes) if (node.textContent) window.__shownTexts.push(node.textContent);
      }
    }).observe(document.body, { childList: true, characterData: true, subtree: true });
  });
}

// Waits until `text` has been shown at some moment since recordShownTexts.
export function waitForShownText(page, text, { timeout = 15000 } = {}) {
  return waitFor(() => page.evaluate((wanted) => window.__shownTexts.some((shown) => shown.includes(wanted)), text), {
    timeout,
    what: `the text "${text}" to be shown`,
  });
}
