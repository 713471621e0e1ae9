#!/usr/bin/env node
// Opening a saved log in the real app: from the click on "Open saved log…" (the
// open dialog answered by --answer-file-dialog) to six painted charts, beside the
// peer, the same log opened from the simulated tag's list (tagsim --packet-gap-ms 0,
// so that the tag's pacing does not count): from the key press on its row to six
// painted charts. Both in the same app: the tag's loads first, then the file's. See bench/README.md.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { startSession } from '../e2e/lib/session.mjs';
import { selectTag } from '../e2e/lib/workspace.mjs';
import { waitFor } from '../e2e/lib/wait.mjs';
import { goInApp } from '../e2e/lib/logViewer.mjs';
import { flightRecord } from './flightLog.mjs';

const { values: options } = parseArgs({
  options: {
    rows: { type: 'string', default: '250000' },
    loads: { type: 'string', default: '5' },
    'tag-loads': { type: 'string', default: '0' },
  },
});
const rowCount = Number(options.rows);
const logName = 'bench-flight.csv';
const header = 'timestamp,raw_pressure,accel_x,accel_y,accel_z,gyro_x,gyro_y,gyro_z,voltage,filtered mag,filtered altitude';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Runs `act` and answers the ms from just before it until the next "log painted" mark, as the
// page's clock tells, with the steps between: { total, steps: { name: ms since the start } }.
async function timeToPaint(page, act) {
  const start = await page.evaluate(() => performance.now());
  await act();
  const steps = await waitFor(
    () =>
      page.evaluate(
        (after, rows) => {
          const at = (name) => performance.getEntriesByName(`corvane:${name}`).find((one) => one.startTime > after);
          const painted = at('log-painted');
          if (!painted) return null;
          // A reply the host ended early (the line silent for its timeout on a loaded machine) is no whole load.
          if (at('log-decoded')?.detail?.rows !== rows) return { cut: at('log-decoded')?.detail?.rows ?? -1 };
          const names = ['log-requested', 'reply-joined', 'log-decoded', 'log-charts-built', 'log-painted'];
          return Object.fromEntries(names.filter((name) => at(name)).map((name) => [name, at(name).startTime - after]));
        },
        start,
        rowCount,
      ),
    { timeout: 400000, what: 'six painted charts' },
  );
  if ('cut' in steps) return { cut: steps.cut };
  const charts = await page.$$eval('.line-chart canvas', (canvases) => canvases.length);
  if (charts < 6) throw new Error(`only ${charts} charts drawn`);
  return { total: steps['log-painted'], steps };
}

async function main() {
  const dir = await mkdtemp(join(tmpdir(), 'corvane-bench-saved-'));
  const logsDir = join(dir, 'logs');
  const record = flightRecord(rowCount);
  await import('node:fs/promises').then(({ mkdir }) => mkdir(logsDir));
  await writeFile(join(logsDir, logName), record);
  const savedFile = join(dir, logName);
  await writeFile(savedFile, `${header}\n${record}\n`);
  const answer = join(dir, 'dialog-answer');
  await writeFile(answer, savedFile);
  const session = await startSession({
    tagsim: ['--state', '2', '--logs-dir', logsDir, '--packet-gap-ms', '0'],
    appArgs: ['--answer-file-dialog', answer],
    env: { XDG_CONFIG_HOME: join(dir, 'config') },
  });
  try {
    const page = await session.app.mainPage();
    await selectTag(page);
    const fromFile = [];
    const fromTag = [];
    let cutTagLoads = 0;
    // The tag's loads first, straight from the workspace as a user reaches it; then the file's, from the device list.
    for (let turn = 0; turn < Number(options['tag-loads']); turn++) {
      await goInApp(page, '/manage/data');
      const row = await page.waitForFunction((name) => [...document.querySelectorAll('button.log-row')].find((b) => b.title === name) ?? null, { timeout: 20000 }, logName);
      await row.asElement().focus();
      const load = await timeToPaint(page, () => page.keyboard.press('Enter'));
      if ('cut' in load) {
        cutTagLoads++;
        console.log(`a tag load arrived cut short (${load.cut} rows); not counted`);
      } else fromTag.push(load);
      // The summary of the last load runs in a worker; let it end before the next turn.
      await new Promise((resolve) => setTimeout(resolve, 1500));
    }
    for (let turn = 0; turn < Number(options.loads); turn++) {
      await goInApp(page, '/');
      const button = await page.waitForFunction(() => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Open saved log…') ?? null);
      const opened = await timeToPaint(page, () => button.asElement().click());
      if ('cut' in opened) throw new Error(`the saved file decoded to ${opened.cut} rows instead of ${rowCount}`);
      fromFile.push(opened);
      await new Promise((resolve) => setTimeout(resolve, 1500));
    }
    // The second peer: the host's read of the same file alone, until its text is in the page (no decode, no charts).
    const readOnly = [];
    for (let turn = 0; turn < Number(options.loads); turn++) {
      readOnly.push(
        await page.evaluate(async (path) => {
          const start = performance.now();
          const text = await window.corvane.invoke('read_log_file', { path });
          if (typeof text !== 'string' || text.length === 0) throw new Error('no text read');
          return performance.now() - start;
        }, savedFile),
      );
    }
    const fmt = (list) => list.map((ms) => ms.toFixed(0)).join(', ');
    const after = (loads, from, to) => loads.map((load) => load.steps[to] - (from ? load.steps[from] : 0));
    console.log(`${rowCount} rows (${(record.length / 1e6).toFixed(1)} MB); ms, median (every load)`);
    const fileTotal = fromFile.map((load) => load.total);
    const tagTotal = fromTag.map((load) => load.total);
    console.log(`saved file: click to six painted charts   ${median(fileTotal).toFixed(0)}  (${fmt(fileTotal)})`);
    console.log(`  of which read, carried and decoded        ${median(after(fromFile, '', 'log-decoded')).toFixed(0)}  (${fmt(after(fromFile, '', 'log-decoded'))})`);
    console.log(`  of which decoded to painted               ${median(after(fromFile, 'log-decoded', 'log-painted')).toFixed(0)}  (${fmt(after(fromFile, 'log-decoded', 'log-painted'))})`);
    console.log(`peer: the host's read of the file alone      ${median(readOnly).toFixed(0)}  (${fmt(readOnly)})`);
    console.log(`open / read alone                           ${(median(fileTotal) / median(readOnly)).toFixed(2)}`);
    if (fromTag.length > 0) {
      console.log(`tag (peer): key press to six painted charts ${median(tagTotal).toFixed(0)}  (${fmt(tagTotal)})`);
      console.log(`  of which reply joined to painted          ${median(after(fromTag, 'reply-joined', 'log-painted')).toFixed(0)}  (${fmt(after(fromTag, 'reply-joined', 'log-painted'))})`);
      console.log(`file / tag, whole open                      ${(median(fileTotal) / median(tagTotal)).toFixed(3)}`);
    }
    console.log(`tag loads cut short and not counted: ${cutTagLoads}`);
  } finally {
    await session.stop();
    await rm(dir, { recursive: true, force: true });
  }
}

await main();
