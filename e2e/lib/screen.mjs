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
