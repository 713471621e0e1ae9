import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readFile, readdir, rm, unlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startSession } from '../lib/session.mjs';
import { decodePng } from '../lib/png.mjs';
import { invokeInPage } from '../lib/app.mjs';
import { waitFor } from '../lib/wait.mjs';
import { bodyText, chartTitles, clickButton, waitForText } from '../lib/logViewer.mjs';

const header = 'timestamp,raw_pressure,accel_x,accel_y,accel_z,gyro_x,gyro_y,gyro_z,voltage,filtered mag,filtered altitude';
const sixTitles = ['Altitude', 'Linear Acceleration', 'Angular Velocity', 'Pressure', 'Acceleration Magnitude', 'Battery Voltage'];

// A flight as the tag records it (100 rows a second): on the pad, up, down, landed.
export function flightRecord(seconds, { peak = 12000 } = {}) {
  const lines = [];
  for (let i = 0; i < seconds * 100; i++) {
    const t = i / 100;
    const flying = t > 2 && t < seconds - 2;
    const u = flying ? (t - 2) / (seconds - 4) : 0;
    const altitude = Math.round(peak * Math.sin(Math.PI * u));
    const accel = t > 2 && t < 3 ? 4000 : 981;
    lines.push([i * 100, 101325 - Math.round(altitude / 8.3), 5, -3, accel, 10, -20, 30, 3700, accel, altitude].join(','));
  }
  return lines.join('\n');
}

const run = promisify(execFile);

// The file the viewer's "Download as CSV" writes for a record.
const savedCsv = (record) => `${header}\n${record}\n`;

describe('saved logs opened without a tag', () => {
  let session;
  let page;
  let files;
  let dialogAnswer;
  let downloads;
  const chooseInDialog = (path) => writeFile(dialogAnswer, path ?? '');
  const path = () => page.evaluate(() => decodeURIComponent(location.pathname));

  before(async () => {
    files = await mkdtemp(join(tmpdir(), 'corvane-saved-'));
    downloads = join(files, 'downloads');
    await mkdir(downloads);
    dialogAnswer = join(files, 'dialog-answer');
    await chooseInDialog(null);
    session = await startSession({
      tagsim: null,
      appArgs: ['--answer-file-dialog', dialogAnswer, '--save-downloads-to', downloads],
      env: { XDG_CONFIG_HOME: join(files, 'config') },
    });
    page = await session.app.mainPage();
    await waitForText(page, 'Open saved log…');
  });
  after(async () => {
    await session?.stop();
    await rm(files, { recursive: true, force: true });
  });

  async function openFromDeviceList(file) {
    await chooseInDialog(file);
    await clickButton(page, 'Open saved log…');
  }

  async function waitForCharts() {
    await waitFor(async () => (await chartTitles(page)).length === 6, { timeout: 30000, what: 'six charts' });
  }

  it('opens a saved CSV as six charts marked as a file, exports it as it was, has no Delete, and goes back', async () => {
    const file = join(files, 'first flight.csv');
    const content = savedCsv(flightRecord(20));
    await writeFile(file, content);
    await openFromDeviceList(file);
    await waitFor(async () => (await path()) === `/saved/${file}`, { what: 'the saved log page' });
    await waitForCharts();
    assert.deepEqual(await chartTitles(page), sixTitles);
    await waitForText(page, `From file: ${file}`);
    const buttons = await page.$$eval('button', (all) => all.map((button) => button.textContent.trim()));
    assert.ok(!buttons.includes('Delete'), `buttons: ${buttons}`);
    await waitForText(page, 'Apogee');

    await clickButton(page, 'Download as CSV');
    await waitFor(async () => (await readdir(downloads)).includes('first flight.csv.csv'), { what: 'the export' });
    assert.equal(await readFile(join(downloads, 'first flight.csv.csv'), 'utf8'), content);

    await clickButton(page, 'Back');
    await waitFor(async () => (await path()) === '/', { what: 'the device list' });
    await waitFor(() => page.$$eval('.discovery__recent-file', (rows) => rows.map((row) => row.title)).then((titles) => titles[0] === file), {
      what: 'the file in the recent files',
    });
  });

  it('names the file and what is wrong with it, and stays on the device list', async () => {
    const cases = [
      ['notes.csv', 'name,age\nada,36\n', 'notes.csv is not a log saved by Corvane: its first line is not the column header'],
      ['empty.csv', '', 'empty.csv is not a log saved by Corvane: it is empty'],
      ['photo.csv', randomBytes(4096), 'photo.csv is not a log saved by Corvane: it is not a text file'],
    ];
    for (const [name, content, message] of cases) {
      const file = join(files, name);
      await writeFile(file, content);
      await openFromDeviceList(file);
      await waitForText(page, message);
      await waitFor(async () => (await path()) === '/', { what: 'the device list again' });
    }
    // Lines that are no rows under the right header: refused with the first of them, and not listed as opened.
    const junk = join(files, 'junk.csv');
    await writeFile(junk, `${header}\na,b,c\nhello\n1,2\n`);
    await openFromDeviceList(junk);
    await waitForText(page, 'junk.csv is not a log saved by Corvane: it holds no readable row of a log under its header (Row 2: 3 fields instead of 11)');
    await waitFor(async () => (await path()) === '/', { what: 'the device list again' });
    assert.ok(!(await page.$$eval('.discovery__recent-file', (rows) => rows.map((row) => row.title))).includes(junk), 'the refused file is listed as opened');
    const gone = join(files, 'never there.csv');
    await openFromDeviceList(gone);
    await waitForText(page, `cannot read ${gone}: the file no longer exists`);
    assert.equal(await chartTitles(page).then((titles) => titles.length), 0);
  });

  it('reads only files the user chose', async () => {
    const other = join(files, 'other.csv');
    await writeFile(other, savedCsv(flightRecord(5)));
    const refused = await invokeInPage(page, 'read_log_file', { path: other });
    assert.equal(refused.ok, false);
    assert.match(refused.error, /only a file chosen in the open dialog/);
    // An address typed into the page is no choice either.
    await page.evaluate((target) => {
      history.pushState(null, '', `/saved/${encodeURIComponent(target)}`);
      dispatchEvent(new PopStateEvent('popstate'));
    }, other);
    await waitForText(page, `cannot read ${other}: only a file chosen`);
  });

  it('offers the files opened last, and drops one that has gone with a message', async () => {
    const kept = join(files, 'first flight.csv');
    const goneFile = join(files, 'second flight.csv');
    await writeFile(goneFile, savedCsv(flightRecord(6)));
    await openFromDeviceList(goneFile);
    await waitForCharts();
    await clickButton(page, 'Back');
    const recent = () => page.$$eval('.discovery__recent-file', (rows) => rows.map((row) => row.title));
    await waitFor(async () => (await recent()).join('|') === [goneFile, kept].join('|'), { what: 'both files, newest first' });

    await unlink(goneFile);
    await page.reload();
    await waitForText(page, `${goneFile} no longer exists: it was taken off the recent files`);
    assert.deepEqual(await recent(), [kept]);
    // The list is kept in the user's settings folder.
    const list = JSON.parse(await readFile(join(files, 'config', 'Brenwick', 'Corvane', 'recent-logs.json'), 'utf8'));
    assert.deepEqual(list.files, [kept]);

    // A file from the list opens with one click, in a new session as in this one.
    await page.$$eval('.discovery__recent-file', (rows) => rows[0].click());
    await waitForCharts();
    assert.ok((await bodyText(page)).includes(`From file: ${kept}`));
  });

  it('compares two flights on the same six charts, each with its own legend, aligned at launch, and back to one', async () => {
    const firstFile = join(files, 'first flight.csv');
    const secondFile = join(files, 'high flight.csv');
    await writeFile(secondFile, savedCsv(flightRecord(30, { peak: 30000 })));
    await page.evaluate(() => {
      history.pushState(null, '', '/');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await openFromDeviceList(firstFile);
    await waitForCharts();
    await waitForText(page, 'Apogee');

    const ownApogee = Number((await bodyText(page)).match(/Apogee\s*[\d.]+ m at (-?\d+\.\d+) s/)[1]);
    await clickButton(page, 'Compare with…');
    await chooseInDialog(secondFile);
    await clickButton(page, 'Saved file…');
    const legends = () =>
      page.$$eval('.line-chart', (charts) => charts.map((chart) => [...chart.querySelectorAll('.u-legend .u-series .u-label')].map((label) => label.textContent.trim())));
    await waitFor(async () => (await legends()).every((labels) => labels.some((label) => label.endsWith('· high flight.csv'))), { timeout: 30000, what: 'the second flight on every chart' });
    const shown = await legends();
    assert.equal(shown.length, 6);
    assert.deepEqual(shown[0], ['Time (s)', 'Altitude (m) · first flight.csv', 'Altitude (m) · high flight.csv']);
    const axes = ['X (m/s²)', 'Y (m/s²)', 'Z (m/s²)'];
    assert.deepEqual(shown[1].slice(1), [...axes.map((axis) => `${axis} · first flight.csv`), ...axes.map((axis) => `${axis} · high flight.csv`)]);
    await waitForText(page, 'Both flights are aligned at their launch: t = 0 is each launch.');
    // The summary has a column per flight.
    const columns = await page.$$eval('.summary table thead th[scope="col"]', (cells) => cells.map((cell) => cell.textContent.trim()));
    assert.deepEqual(columns, ['first flight.csv', 'high flight.csv']);
    // The two lines are drawn in different colours.
    const markers = await page.$$eval('[data-chart-title="Altitude"] .u-legend .u-series .u-marker', (all) => all.map((marker) => getComputedStyle(marker).borderColor));
    assert.notEqual(markers[1], markers[2]);

    // The summary gives both flights' times on the charts' axis, and says so.
    await waitForText(page, 'Times are given as the charts show them: t = 0 is each launch.');
    const apogeeAt = (text) => Number(text.match(/at (-?\d+\.\d+) s/)[1]);
    const comparedApogee = await page.$$eval('.summary table tbody tr', (rows) =>
      rows.map((row) => [...row.children].map((cell) => cell.textContent.trim())).find((cells) => cells[0] === 'Apogee'),
    );
    assert.ok(apogeeAt(comparedApogee[1]) < ownApogee - 1, `apogee ${comparedApogee[1]} on the shared axis, ${ownApogee} s on its own`);

    // The picture draws both flights, each in its own colours.
    await clickButton(page, 'Save image');
    const picture = join(downloads, 'first flight.png');
    await waitFor(async () => (await readFile(picture).catch(() => Buffer.alloc(0))).length > 0, { timeout: 30000, what: 'the picture' });
    await waitFor(async () => {
      const before = (await readFile(picture)).length;
      await new Promise((done) => setTimeout(done, 300));
      return (await readFile(picture)).length === before;
    }, { what: 'the picture written whole' });
    const image = decodePng(await readFile(picture));
    let blue = 0;
    let orange = 0;
    for (let y = 0; y < image.height; y += 2)
      for (let x = 0; x < image.width; x += 2) {
        const [r, g, b] = image.pixel(x, y);
        if (b > r + 60) blue++;
        if (r > 170 && g < 140 && b < 60) orange++;
      }
    assert.ok(blue > 1000 && orange > 1000, `pixels of the first flight ${blue}, of the second ${orange}`);

    // The report prints both flights' legends, the alignment, and both summary columns.
    await clickButton(page, 'Flight report');
    const report = join(downloads, 'first flight.pdf');
    await waitFor(async () => (await readFile(report).catch(() => Buffer.alloc(0))).includes('%%EOF'), { timeout: 30000, what: 'the report' });
    const text = (await run('pdftotext', ['-layout', report, '-'])).stdout;
    for (const wanted of [
      'Flight report: first flight.csv compared with high flight.csv',
      'Both flights are aligned at their launch: t = 0 is each launch.',
      'Times are given as the charts show them: t = 0 is each launch.',
      'Altitude (m) · high flight.csv',
      'Smoothed values',
    ]) assert.ok(text.includes(wanted), `"${wanted}" is not in the report:\n${text.slice(0, 1500)}`);
    // A renamed file does not state when its log started.
    assert.match(text, /Started:\s+Unknown/);

    await clickButton(page, 'Remove compared flight');
    await waitFor(async () => (await legends())[0].join('|') === 'Time (s)|Altitude (m)', { what: 'one flight again' });
    assert.ok(!(await bodyText(page)).includes('aligned at'));
  });

  it('charts the rows it can read and says how many lines it left out and where the first was', async () => {
    const lines = flightRecord(20).split('\n');
    lines[50] = lines[50].replace(/,[^,]*$/, ',x');
    lines.splice(100, 0, 'hello');
    const file = join(files, 'patchy.csv');
    await writeFile(file, savedCsv(lines.join('\n')));
    await page.evaluate(() => {
      history.pushState(null, '', '/');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await openFromDeviceList(file);
    await waitForCharts();
    // Row 1 of the file is its header: the record's 51st line is its row 52.
    await waitForText(page, '2 lines could not be read and are not charted. Row 52: the altitude is not a number');
    await waitForText(page, 'Apogee');
    await clickButton(page, 'Raw');
    await waitForCharts();
    assert.ok(!(await bodyText(page)).includes('Mean is NaN'));
    await clickButton(page, 'Back');
    await waitFor(async () => (await path()) === '/', { what: 'the device list' });
  });
});
