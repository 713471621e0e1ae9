import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';
import { startSession } from '../lib/session.mjs';
import { selectTag } from '../lib/workspace.mjs';
import { waitFor } from '../lib/wait.mjs';
import { bodyText, clickButton, goInApp, listedLogs, openLog } from '../lib/logViewer.mjs';
import { decodePng, isPng } from '../lib/png.mjs';
import { invokeInPage } from '../lib/app.mjs';
import { shownSummary } from '../lib/logAnalysis.mjs';

const run = promisify(execFile);
// The first and third series are drawn in blue and teal (paperLook in ui/logviewer/chartRender.ts), and so are
// their smoothed edges: pixels far bluer than red. Text, grid and paper are grey; the event markers orange.
const isSeries = ([r, , b]) => b > r + 60;

// A file the app is still writing may show up empty or short: it is taken once it has stood still.
async function savedFile(path) {
  let last = -1;
  await waitFor(
    async () => {
      const size = (await stat(path).catch(() => null))?.size ?? -1;
      const still = size > 0 && size === last;
      last = size;
      return still;
    },
    { timeout: 30000, interval: 200, what: `the saved file ${path}` },
  );
  return readFile(path);
}

describe('taking a flight away from the log viewer', () => {
  let session;
  let page;
  let logsDir;
  let downloadDir;
  let flightName;
  const pageErrors = [];

  before(async () => {
    logsDir = await mkdtemp(join(tmpdir(), 'corvane-logs-'));
    downloadDir = await mkdtemp(join(tmpdir(), 'corvane-downloads-'));
    session = await startSession({
      tagsim: ['--state', '2', '--logs-dir', logsDir, '--generate', '1', '--rows', '3000', '--seed', '3', '--packet-gap-ms', '0'],
      appArgs: ['--save-downloads-to', downloadDir],
    });
    page = await session.app.mainPage();
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await selectTag(page);
    await goInApp(page, '/manage/data');
    [flightName] = await listedLogs(page);
    await openLog(page, flightName);
    await shownSummary(page);
  });
  after(async () => {
    await session?.stop();
    await rm(logsDir, { recursive: true, force: true });
    await rm(downloadDir, { recursive: true, force: true });
  });

  it('saves the six charts as one PNG under the log name, at twice the width they have on screen', async () => {
    const chartWidth = await page.$eval('.line-chart', (chart) => chart.getBoundingClientRect().width);
    await clickButton(page, 'Save image');
    const data = await savedFile(join(downloadDir, flightName.replace(/\.csv$/, '.png')));
    assert.ok(isPng(data), 'the saved file is not a PNG');
    const image = decodePng(data);
    assert.ok(image.width >= 2 * chartWidth, `the picture is ${image.width} px wide, the charts ${chartWidth} px on screen`);
    // Six charts of one height, stacked under the name: each sixth below the name holds a drawn line.
    const nameHeight = Math.round(image.height * 0.04);
    const band = (image.height - nameHeight) / 6;
    const lines = [];
    for (let chart = 0; chart < 6; chart++) {
      let count = 0;
      for (let y = Math.round(nameHeight + chart * band); y < nameHeight + (chart + 1) * band; y++)
        for (let x = 0; x < image.width; x++) {
          if (isSeries(image.pixel(x, y))) count++;
        }
      lines.push(count);
    }
    // A line across the plot is thousands of pixels; the legend's swatches alone are under a thousand.
    assert.ok(lines.every((count) => count > 2000), `pixels of drawn series per chart: ${lines.join(', ')}`);
  });

  it('prints a flight report to PDF with the log, its tag, the summary, the charts and the fields filled in, and no controls', async () => {
    await clickButton(page, '▸ Report details');
    const student = await page.waitForSelector('.report-fields input');
    await student.click();
    await page.keyboard.type('Ada Lovelace');
    await clickButton(page, 'Flight report');
    const path = join(downloadDir, flightName.replace(/\.csv$/, '.pdf'));
    await savedFile(path);
    const info = (await run('pdfinfo', [path])).stdout;
    const pages = Number(info.match(/^Pages:\s+(\d+)/m)?.[1]);
    assert.ok(pages >= 1, info);
    const [width, height] = info.match(/^Page size:\s+([\d.]+) x ([\d.]+) pts/m).slice(1).map(Number);
    assert.ok(
      [[595, 842], [612, 792]].some(([w, h]) => Math.abs(width - w) < 2 && Math.abs(height - h) < 2),
      `the page is ${width} x ${height} pt, neither A4 nor Letter portrait`,
    );
    const text = (await run('pdftotext', ['-layout', path, '-'])).stdout;
    for (const wanted of [flightName, 'Apogee', 'Time to apogee', 'Serial number', 'Started', 'Student', 'Ada Lovelace', 'Class', 'Rocket', 'Notes', 'Altitude', 'Battery Voltage']) {
      assert.ok(text.includes(wanted), `"${wanted}" is not in the report:\n${text.slice(0, 1500)}`);
    }
    // The tag is named (by its model when it has no name of its own) with its serial number.
    assert.match(text, /Tag:\s+\S/);
    assert.doesNotMatch(text, /Tag:\s+Unknown|Serial number:\s+Unknown/);
    // Which values the charts show is said once, as a note; the Raw/Smoothed switch is not printed.
    assert.equal(text.split('Smoothed values').length, 2, text.slice(0, 800));
    for (const control of ['Save image', 'Download as CSV', 'Delete', 'Back', 'Reset zoom', 'Raw', 'Report details']) {
      assert.ok(!text.includes(control), `the control "${control}" is printed`);
    }
    // Charts are pictures in the PDF: six of them.
    const images = (await run('pdfimages', ['-list', path])).stdout.trim().split('\n').slice(2);
    assert.equal(images.length, 6, `images in the report:\n${images.join('\n')}`);
    // The print layout is taken down once saved: the screen shows the viewer as before.
    assert.equal(await page.$('.flight-report'), null);
  });

  it('takes the report name as a file name only: no folder of it is followed, and a call without one is refused', async () => {
    const saved = await invokeInPage(page, 'save_report', { fileName: '../escape' });
    assert.deepEqual(saved, { ok: true, value: join(downloadDir, '_escape.pdf') });
    assert.ok((await readdir(dirname(downloadDir))).every((name) => !name.startsWith('escape')));
    const refused = await invokeInPage(page, 'save_report', {});
    assert.equal(refused.ok, false);
    assert.match(refused.error, /fileName/);
  });

  it('keeps the report fields for the session: another visit of the viewer shows them filled in', async () => {
    await clickButton(page, 'Back');
    await openLog(page, flightName);
    await clickButton(page, '▸ Report details');
    assert.equal(await page.$eval('.report-fields input', (input) => input.value), 'Ada Lovelace');
    assert.deepEqual(pageErrors, []);
    assert.ok(!(await bodyText(page)).includes('Could not'), 'a failure is shown');
  });
});

describe('a flight report whose tag is unplugged while the user answers the save dialog', () => {
  let session;
  let page;
  let logsDir;
  let reportsDir;

  before(async () => {
    logsDir = await mkdtemp(join(tmpdir(), 'corvane-logs-'));
    reportsDir = await mkdtemp(join(tmpdir(), 'corvane-reports-'));
    session = await startSession({ tagsim: ['--state', '2', '--logs-dir', logsDir, '--generate', '1', '--rows', '3000', '--seed', '4', '--packet-gap-ms', '0'] });
    page = await session.app.mainPage();
  });
  after(async () => {
    await session?.stop();
    await rm(logsDir, { recursive: true, force: true });
    await rm(reportsDir, { recursive: true, force: true });
  });

  it('prints the log it was asked for, not the device list the app went back to, with the mode of the other exports', async () => {
    await selectTag(page);
    await goInApp(page, '/manage/data');
    const [flightName] = await listedLogs(page);
    await openLog(page, flightName);
    await shownSummary(page);
    const env = { ...process.env, DISPLAY: session.display.display };
    const windowNamed = async (title) => (await session.app.visibleWindows(title))[0] ?? null;
    await clickButton(page, 'Flight report');
    const dialog = await waitFor(() => windowNamed('Save Report'), { timeout: 30000, what: 'the save dialog' });

    // The tag goes while the dialog is open: the app returns to the device list.
    await session.tag.stop();
    await waitFor(() => page.evaluate(() => location.pathname === '/'), { what: 'the device list' });

    const target = join(reportsDir, 'unplugged.pdf');
    await run('xdotool', ['windowfocus', '--sync', dialog], { env });
    await run('xdotool', ['key', 'ctrl+a'], { env });
    await run('xdotool', ['type', target], { env });
    await run('xdotool', ['key', 'Return'], { env });
    await savedFile(target);
    const text = (await run('pdftotext', ['-layout', target, '-'])).stdout;
    for (const wanted of [`Flight report: ${flightName}`, 'Apogee', 'Altitude', 'Smoothed values']) assert.ok(text.includes(wanted), `"${wanted}" is not in the report:\n${text.slice(0, 1200)}`);
    assert.doesNotMatch(text, /Select A Device|No Brenwick devices found/);
    // Told as a saved CSV is, in a message box.
    await waitFor(() => windowNamed('Download'), { what: 'the message that the report was saved' });
    const mode = (await stat(target)).mode & 0o777;
    assert.equal(mode.toString(8), (0o666 & ~process.umask()).toString(8));
  });
});
