// Helpers for reading the log viewer's analysis from the screen: the flight
// summary, the event markers drawn on the charts, a selected range's table and fit.
import { waitFor } from './wait.mjs';

// The summary's rows as { label: text }.
export const summaryRows = (page) =>
  page.$$eval('.summary .summary__row', (rows) => Object.fromEntries(rows.map((row) => [row.querySelector('dt').textContent.trim(), row.querySelector('dd').textContent.trim()])));

// The summary's rows once they are shown: the flight is found while the charts are drawn.
export async function shownSummary(page) {
  return waitFor(async () => {
    const rows = await summaryRows(page);
    return Object.keys(rows).length > 0 ? rows : null;
  }, { what: 'the flight summary' });
}

// The selection's heading and its table as { header, rows: { [series]: { [column]: text } } }, or null without one.
export const selectionTable = (page) =>
  page.evaluate(() => {
    const panel = document.querySelector('.selection');
    if (!panel) return null;
    const header = [...panel.querySelectorAll('thead th')].map((cell) => cell.textContent.trim());
    const rows = Object.fromEntries(
      [...panel.querySelectorAll('tbody tr')].map((row) => {
        const cells = [...row.children].map((cell) => cell.textContent.trim());
        return [cells[0], Object.fromEntries(header.map((title, i) => [title, cells[i]]))];
      }),
    );
    return { heading: panel.querySelector('.selection__range').textContent.trim(), values: panel.querySelector('.selection__values').textContent.trim(), header, rows };
  });

// The fit's rows as { label: text }.
export const fitRows = (page) =>
  page.$$eval('.selection__fit-rows > div', (rows) => Object.fromEntries(rows.map((row) => [row.querySelector('dt').textContent.trim(), row.querySelector('dd').textContent.trim()])));

// The plot area of the chart titled `title`, scrolled into view.
export async function plotBox(page, title) {
  const over = await page.$(`[data-chart-title="${title}"] .u-over`);
  await over.evaluate((element) => element.scrollIntoView({ block: 'center' }));
  return over.boundingBox();
}

// The x positions (page pixels) of the columns of the chart titled `title` drawn
// in `colour` ([r, g, b]) over most of the plot's height: the vertical marker lines.
export function columnsInColour(page, title, colour) {
  return page.evaluate(
    (title, [r, g, b]) => {
      const chart = document.querySelector(`[data-chart-title="${title}"]`);
      const canvas = chart.querySelector('canvas');
      const over = chart.querySelector('.u-over').getBoundingClientRect();
      const box = canvas.getBoundingClientRect();
      const scale = canvas.width / box.width;
      const left = Math.round((over.left - box.left) * scale);
      const top = Math.round((over.top - box.top) * scale);
      const width = Math.round(over.width * scale);
      const height = Math.round(over.height * scale);
      const pixels = canvas.getContext('2d').getImageData(left, top, width, height).data;
      const found = [];
      for (let x = 0; x < width; x++) {
        let count = 0;
        for (let y = 0; y < height; y++) {
          const at = (y * width + x) * 4;
          if (pixels[at] === r && pixels[at + 1] === g && pixels[at + 2] === b) count++;
        }
        if (count > height * 0.7) found.push(over.left + (x + 0.5) / scale);
      }
      return found;
    },
    title,
    colour,
  );
}

// The share of the columns of a chart's plot at `fractions` of its width whose top pixel row is tinted.
export function tintedAt(page, title, fractions) {
  return page.evaluate(
    (title, fractions) => {
      const chart = document.querySelector(`[data-chart-title="${title}"]`);
      const canvas = chart.querySelector('canvas');
      const over = chart.querySelector('.u-over').getBoundingClientRect();
      const box = canvas.getBoundingClientRect();
      const scale = canvas.width / box.width;
      const y = Math.round((over.top - box.top + 2) * scale);
      return fractions.map((f) => {
        const x = Math.round((over.left - box.left + f * over.width) * scale);
        return canvas.getContext('2d').getImageData(x, y, 1, 1).data[3] > 0;
      });
    },
    title,
    fractions,
  );
}

// The time the chart titled `title` shows in its readout.
export const readoutTime = (page, title) =>
  page.$eval(`[data-chart-title="${title}"] .u-legend .u-series:first-child .u-value`, (value) => Number(value.textContent));
