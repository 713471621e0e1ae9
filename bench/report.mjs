#!/usr/bin/env node
// "Flight report" and "Save image" of a long log in the real app, beside the web
// engine's own print of the same page as it stands (no report layout, no charts
// drawn for paper): what a PDF of this page costs at the least. Turns alternate.
// See bench/README.md.
import { copyFile, mkdtemp, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { startSession } from '../e2e/lib/session.mjs';
import { selectTag } from '../e2e/lib/workspace.mjs';
import { waitFor } from '../e2e/lib/wait.mjs';
import { clickButton, goInApp, listedLogs, openLog } from '../e2e/lib/logViewer.mjs';

const { values: options } = parseArgs({
  options: {
    rows: { type: 'string', default: '250000' },
    turns: { type: 'string', default: '5' },
    // Keeps the last report and image in this folder, to look at.
    keep: { type: 'string' },
  },
});
const turns = Number(options.turns);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const fmt = (ms) => ms.toFixed(0).padStart(7);

// From the click on "Flight report" until the host answered with the written file's path.
async function timeReport(page, path) {
  await page.evaluate(() => performance.clearMarks());
  const started = Date.now();
  await clickButton(page, 'Flight report');
  await waitFor(() => page.evaluate(() => performance.getEntriesByName('corvane:report-saved').length > 0), { timeout: 60000, interval: 10, what: 'the report' });
  const wall = Date.now() - started;
  const [requested, laidOut, saved] = await page.evaluate(() =>
    ['corvane:report-requested', 'corvane:report-laid-out', 'corvane:report-saved'].map((name) => performance.getEntriesByName(name)[0].startTime),
  );
  const { size } = await stat(path);
  return { total: saved - requested, layout: laidOut - requested, print: saved - laidOut, wall, size };
}

// The engine's print of the page as it is, through the same command.
async function timePlainPrint(page, fileName, path) {
  const ms = await page.evaluate(async (name) => {
    const started = performance.now();
    await window.corvane.invoke('save_report', { fileName: name });
    return performance.now() - started;
  }, fileName);
  const { size } = await stat(path);
  return { total: ms, size };
}

// From the click on "Save image" until the PNG is in the folder at its final size: the time it was
// first seen at the size it then kept for 300 ms (polled every 10 ms).
async function timeImage(page, path) {
  await rm(path, { force: true });
  const started = Date.now();
  await clickButton(page, 'Save image');
  let last = -1;
  let since = 0;
  await waitFor(
    async () => {
      const size = (await stat(path).catch(() => null))?.size ?? -1;
      if (size !== last) [last, since] = [size, Date.now()];
      return size > 0 && Date.now() - since >= 300;
    },
    { timeout: 60000, interval: 10, what: 'the image' },
  );
  return { total: since - started, size: last };
}

async function main() {
  const logsDir = await mkdtemp(join(tmpdir(), 'corvane-bench-logs-'));
  const downloadDir = await mkdtemp(join(tmpdir(), 'corvane-bench-saved-'));
  const session = await startSession({
    tagsim: ['--state', '2', '--logs-dir', logsDir, '--generate', '1', '--rows', options.rows, '--seed', '3', '--packet-gap-ms', '0'],
    appArgs: ['--save-downloads-to', downloadDir],
  });
  try {
    const page = await session.app.mainPage();
    await selectTag(page);
    await goInApp(page, '/manage/data');
    const [logName] = await listedLogs(page);
    // On a loaded machine the tag's line can fall silent past the host's timeout and the read ends
    // early ("Failed to get data", or the log marked incomplete): such a load is tried again.
    for (let attempt = 1; ; attempt++) {
      if (attempt > 1) {
        // Drop what the tag still had to send of an abandoned reply.
        await session.tag.control('discard');
        await new Promise((resolve) => setTimeout(resolve, 2000));
        await session.tag.control('discard');
      }
      await openLog(page, logName);
      const rows = await page.evaluate(() => performance.getEntriesByName('corvane:log-decoded')[0]?.detail?.rows ?? -1);
      const whole = rows === Number(options.rows) && (await page.evaluate(() => document.querySelectorAll('.line-chart').length === 6 && !document.querySelector('.log-viewer__incomplete')));
      if (whole) break;
      console.error(`load ${attempt}: ${rows} of ${options.rows} rows arrived; trying again`);
      if (attempt === 5) throw new Error('the log did not load whole in five attempts');
    }
    const flight = await page.evaluate(() => document.body.innerText.includes('Apogee'));
    console.log(`log ${logName}: ${options.rows} rows, ${flight ? 'a flight' : 'no flight found'}; ${turns} turns per side, alternating`);
    const report = [];
    const plain = [];
    const image = [];
    for (let turn = 0; turn < turns; turn++) {
      report.push(await timeReport(page, join(downloadDir, `${logName}.pdf`)));
      plain.push(await timePlainPrint(page, 'plain-page.pdf', join(downloadDir, 'plain-page.pdf')));
      image.push(await timeImage(page, join(downloadDir, `${logName}.png`)));
    }
    const line = (name, runs) =>
      console.log(`${name.padEnd(44)}${fmt(median(runs.map((one) => one.total)))}${fmt(Math.min(...runs.map((one) => one.total)))}${fmt(Math.max(...runs.map((one) => one.total)))}${String(runs[0].size).padStart(10)}`);
    console.log(`${'case (ms)'.padEnd(44)}${'median'.padStart(7)}${'best'.padStart(7)}${'worst'.padStart(7)}${'bytes'.padStart(10)}`);
    line('Flight report: click to file written', report);
    line('  of it: charts drawn, page laid out', report.map((one) => ({ total: one.layout, size: one.size })));
    line('  of it: host dialog + engine print', report.map((one) => ({ total: one.print, size: one.size })));
    line('  as seen from outside (polled)', report.map((one) => ({ total: one.wall, size: one.size })));
    line('peer: engine print of the page as it is', plain);
    line('Save image: click to PNG written (polled)', image);
    console.log(`ratio report/peer (medians): ${(median(report.map((one) => one.total)) / median(plain.map((one) => one.total))).toFixed(2)}`);
    if (options.keep) for (const name of [`${logName}.pdf`, `${logName}.png`, 'plain-page.pdf']) await copyFile(join(downloadDir, name), join(options.keep, name));
  } finally {
    await session.stop();
    await rm(logsDir, { recursive: true, force: true });
    await rm(downloadDir, { recursive: true, force: true });
  }
}

await main();
