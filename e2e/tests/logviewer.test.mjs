import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startSession } from '../lib/session.mjs';
import { selectTag } from '../lib/workspace.mjs';
import { waitFor } from '../lib/wait.mjs';
import { bodyText, buttonState, chartTitles, clickButton, goInApp, listedLogs, openLog, realPointer, waitForText } from '../lib/logViewer.mjs';

const run = promisify(execFile);
const header = 'timestamp,raw_pressure,accel_x,accel_y,accel_z,gyro_x,gyro_y,gyro_z,voltage,filtered mag,filtered altitude';
const sixTitles = ['Altitude', 'Linear Acceleration', 'Angular Velocity', 'Pressure', 'Acceleration Magnitude', 'Battery Voltage'];

// A short flight with CRLF and LF line ends and one line that is not a row.
const flight =
  '1000,101325,0,0,981,0,0,0,3700,981,1200\r\n' +
  '2000,101320,5,-3,990,10,-20,30,3695,990,1300\r\n' +
  'not,a,row\n' +
  '3000,101310,7,-2,985,12,-22,28,3690,985,1400\n' +
  '4000,101300,9,-1,983,14,-24,26,3685,983,1500\n';

function rows(count, make) {
  return Array.from({ length: count }, (_, i) => make(i)).join('\n') + '\n';
}

const logs = {
  'flight.csv': flight,
  'no-rows': 'timestamp only\n,,,,,,,,,,\n1,2,3\n',
  'nan-pressure': '1000, ,0,0,981,0,0,0,3700,981,1200\n2000,101320,0,0,981,0,0,0,3700,981,1200\n',
  'to-delete': flight,
  'stays-put': flight,
  'one-row': '1000,101325,0,0,981,0,0,0,3700,981,1200\n',
  // 1e309 reads 1, "+" (a time stamp) and "-0x" (a voltage) read NaN: gaps, not errors.
  'odd-fields': rows(20, (i) => `${i === 5 ? '+' : i * 100},${i === 3 ? '1e309' : 101325 - i},0,0,981,0,0,0,${i === 7 ? '-0x' : 3700},981,${1200 + i}`),
  'million-commas': ','.repeat(1_000_000) + '\n' + rows(3, (i) => `${i * 100},101325,0,0,981,0,0,0,3700,981,1200`),
  // More rows than the plot has pixels many times over: the whole log is drawn from bucket extremes.
  'long-flight': rows(20000, (i) => `${i * 100},${101325 - i},${i % 50},${-(i % 30)},981,${i % 20},0,0,${3700 - (i >> 4)},981,${1200 + i}`),
};
const longName = 'a'.repeat(32);
logs[longName] = flight;

describe('the log viewer against a simulated tag', () => {
  let session;
  let page;
  let logsDir;
  let downloadDir;

  before(async () => {
    logsDir = await mkdtemp(join(tmpdir(), 'corvane-logs-'));
    downloadDir = await mkdtemp(join(tmpdir(), 'corvane-downloads-'));
    for (const [name, content] of Object.entries(logs)) await writeFile(join(logsDir, name), content);
    await writeFile(join(logsDir, 'junk'), randomBytes(64 * 1024 * 1024));
    session = await startSession({
      tagsim: ['--state', '2', '--logs-dir', logsDir, '--packet-gap-ms', '0'],
      appArgs: ['--save-downloads-to', downloadDir],
    });
    page = await session.app.mainPage();
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await selectTag(page);
  });
  after(async () => {
    await session?.stop();
    await rm(logsDir, { recursive: true, force: true });
    await rm(downloadDir, { recursive: true, force: true });
  });
  const pageErrors = [];

  it('shows a log as six charts in order, each full width and 250 px high, with export and delete enabled', async () => {
    await openLog(page, 'flight.csv');
    assert.deepEqual(await chartTitles(page), sixTitles, `no charts; the page shows: ${(await bodyText(page)).slice(0, 400)}`);
    const boxes = await page.$$eval('.line-chart', (charts) =>
      charts.map((chart) => ({ height: chart.getBoundingClientRect().height, width: chart.getBoundingClientRect().width, area: chart.parentElement.getBoundingClientRect().width })),
    );
    for (const box of boxes) {
      assert.equal(box.height, 250);
      assert.equal(box.width, box.area);
    }
    const text = await bodyText(page);
    for (const label of ['Back', 'flight.csv', 'Time (s)', 'Altitude (m)', 'X (m/s²)', 'Z (dps)', 'Pressure (hPa)', 'Linear (m/s²)', 'Voltage (V)']) {
      assert.ok(text.includes(label), `"${label}" is not shown`);
    }
    assert.deepEqual(await buttonState(page, 'Download as CSV'), { disabled: false, busy: false });
    assert.deepEqual(await buttonState(page, 'Delete'), { disabled: false, busy: false });
    // The axis titles, drawn on the canvas, are named on each chart; the time axis carries its unit.
    assert.deepEqual(await page.$$eval('.line-chart[role="figure"]', (charts) => charts.map((chart) => chart.getAttribute('aria-label'))), [
      'Altitude: Altitude (m) against Time (s)',
      'Linear Acceleration: Acceleration + g (m/s²) against Time (s)',
      'Angular Velocity: Angular Velocity (dps) against Time (s)',
      'Pressure: Pressure (hPa) against Time (s)',
      'Acceleration Magnitude: Acceleration + g (m/s²) against Time (s)',
      'Battery Voltage: voltage (V) against Time (s)',
    ]);
    assert.ok(text.includes('Drag across a chart to zoom in; double-click a chart to see the whole log again.'), 'the zoom hint is not shown');
  });

  it('saves the record as CSV, byte for byte, under the log name with .csv appended, also after its own .csv', async () => {
    await openLog(page, 'flight.csv');
    await clickButton(page, 'Download as CSV');
    const saved = join(downloadDir, 'flight.csv.csv');
    const expected = `${header}\n${flight}\n`;
    await waitFor(async () => (await readFile(saved, 'utf8').catch(() => '')) === expected, { what: 'the saved CSV file' });
    assert.deepEqual(await readdir(downloadDir), ['flight.csv.csv']);
  });

  it('shows six empty charts and disables export and delete for a record without a valid line', async () => {
    await openLog(page, 'no-rows');
    assert.deepEqual(await chartTitles(page), sixTitles);
    assert.equal((await buttonState(page, 'Download as CSV')).disabled, true);
    assert.equal((await buttonState(page, 'Delete')).disabled, true);
  });

  it('charts the rows that can be read when a field is not a number, says which row, and still offers export and delete', async () => {
    await openLog(page, 'nan-pressure');
    await waitForText(page, '1 line could not be read and is not charted. Row 1: the pressure is not a number');
    assert.deepEqual(await chartTitles(page), sixTitles);
    await clickButton(page, 'Raw');
    assert.deepEqual(await chartTitles(page), sixTitles);
    assert.ok(!(await bodyText(page)).includes('Mean is NaN'));
    assert.equal((await buttonState(page, 'Download as CSV')).disabled, false);
    assert.equal((await buttonState(page, 'Delete')).disabled, false);
  });

  it('refuses a 32-character name with the length message', async () => {
    await openLog(page, longName);
    await waitForText(page, 'Invalid length for filename. Maximum length is 31, found 32');
    assert.deepEqual(await chartTitles(page), []);
    assert.equal((await buttonState(page, 'Delete')).disabled, true);
  });

  it('moves one cursor over all six charts and zooms all six by a drag on one; a double-click or "Reset zoom" restores them', async () => {
    await openLog(page, 'long-flight');
    const charts = await page.$$('.line-chart');
    assert.equal(charts.length, 6);
    const timeAtCursor = () =>
      page.$$eval('.line-chart .u-legend .u-series:first-child .u-value', (values) => values.map((value) => value.textContent));
    const plotOf = async (chart) => {
      const plot = await chart.$('.u-over');
      await plot.evaluate((element) => element.scrollIntoView({ block: 'center' }));
      return plot.boundingBox();
    };
    async function hover(chart, fraction) {
      const box = await plotOf(chart);
      await page.mouse.move(box.x + box.width * fraction, box.y + box.height / 2);
    }

    // Every chart marks the instant under the pointer; only the chart under it marks the height.
    const cursorLines = () =>
      page.$$eval('.line-chart', (all) =>
        all.map((chart) => [chart.querySelector('.u-cursor-x:not(.u-off)') !== null, chart.querySelector('.u-cursor-y:not(.u-off)') !== null]),
      );
    // The charts draw the pointer's move at their next frame, and a chart scrolled into view may
    // still be settling: the pointer is moved there again until they show it.
    const hoverShows = (chart, fraction, expected, what) =>
      waitFor(
        async () => {
          await hover(chart, fraction);
          return JSON.stringify(await cursorLines()) === JSON.stringify(expected);
        },
        { what, timeout: 5000, interval: 100 },
      );
    await hoverShows(charts[0], 0.5, [[true, true], ...Array(5).fill([true, false])], 'the cursor over the first chart');
    await hoverShows(charts[4], 0.3, [...Array(4).fill([true, false]), [true, true], [true, false]], 'the cursor over the fifth chart');
    await hover(charts[0], 0.5);
    const before = await timeAtCursor();
    assert.equal(new Set(before).size, 1, `the charts show different instants: ${before}`);
    const middle = Number(before[0]);
    assert.ok(middle > 80 && middle < 120, `the middle of a 0..199.99 log reads ${middle}`);

    // Where the Raw/Smoothed switch and the charts lie on the page: zooming moves none of them.
    // Measured from the top of the viewer, which scrolls with them.
    const layout = () =>
      page.evaluate(() => {
        const viewer = document.querySelector('.log-viewer').getBoundingClientRect();
        return [document.querySelector('[aria-label="Values shown"]'), ...document.querySelectorAll('.line-chart')].map((element) => {
          const box = element.getBoundingClientRect();
          return [Math.round(box.left - viewer.left), Math.round(box.top - viewer.top)];
        });
      });
    const placed = await layout();

    // Drag over the first fifth of the third chart, with the display's real pointer.
    const pointer = await realPointer(session);
    const over = await plotOf(charts[2]);
    await pointer.drag(over.x + over.width * 0.02, over.x + over.width * 0.2, over.y + over.height / 2);

    // The middle of every chart's own plot now lies in the zoomed range.
    const middles = async () => {
      const values = [];
      for (const chart of charts) {
        await hover(chart, 0.5);
        values.push(await chart.$eval('.u-legend .u-series:first-child .u-value', (value) => value.textContent));
      }
      return values;
    };
    const zoomed = await middles();
    assert.equal(new Set(zoomed).size, 1, `the charts show different ranges after the zoom: ${zoomed}`);
    assert.ok(Number(zoomed[0]) < 45, `the middle of the zoomed range reads ${zoomed[0]}`);

    // While zoomed, a button says how to come back; a double-click also does.
    const resetShown = () => page.evaluate(() => [...document.querySelectorAll('button')].some((button) => button.innerText.trim() === 'Reset zoom'));
    assert.equal(await resetShown(), true);
    assert.deepEqual(await layout(), placed, 'the switch and the charts stay where they were');
    const box = await plotOf(charts[3]);
    await pointer.doubleClick(box.x + box.width / 2, box.y + box.height / 2);
    assert.deepEqual(await middles(), before);
    assert.equal(await resetShown(), false);

    const again = await plotOf(charts[2]);
    await pointer.drag(again.x + again.width * 0.5, again.x + again.width * 0.6, again.y + again.height / 2);
    await waitFor(resetShown, { what: 'the "Reset zoom" button' });
    assert.notDeepEqual(await middles(), before);
    await clickButton(page, 'Reset zoom');
    assert.deepEqual(await middles(), before);
    assert.equal(await resetShown(), false);
  });

  it('switches between smoothed and raw values on all charts', async () => {
    await openLog(page, 'long-flight');
    const pressed = () => page.$$eval('[aria-label="Values shown"] button', (buttons) => buttons.map((b) => `${b.textContent}:${b.getAttribute('aria-pressed')}`));
    assert.deepEqual(await pressed(), ['Raw:false', 'Smoothed:true']);
    const accelAtCursor = async () => {
      const over = await page.$('[data-chart-title="Linear Acceleration"] .u-over');
      await over.evaluate((element) => element.scrollIntoView({ block: 'center' }));
      const box = await over.boundingBox();
      await page.mouse.move(box.x + box.width * 0.37, box.y + box.height / 2);
      return page.$eval('[data-chart-title="Linear Acceleration"] .u-legend .u-series:nth-child(2) .u-value', (value) => value.textContent);
    };
    const smoothed = await accelAtCursor();
    await clickButton(page, 'Raw');
    assert.deepEqual(await pressed(), ['Raw:true', 'Smoothed:false']);
    const raw = await accelAtCursor();
    assert.notEqual(raw, smoothed);
    // Raw values are the tag's hundredths divided by 100: a multiple of 0.01.
    assert.ok(Number.isInteger(Math.round(Number(raw) * 100)) && Math.abs(Number(raw) * 100 - Math.round(Number(raw) * 100)) < 1e-6, raw);
    assert.deepEqual(await chartTitles(page), sixTitles);
  });

  it('draws honest charts for odd input: one row, 1e309, a lone sign, "-0x", a line of a million commas', async () => {
    for (const name of ['one-row', 'odd-fields', 'million-commas']) {
      await openLog(page, name);
      assert.deepEqual(await chartTitles(page), sixTitles, name);
      assert.equal((await buttonState(page, 'Download as CSV')).disabled, false, name);
    }
    assert.equal(await page.evaluate(() => 1 + 1), 2); // the page still answers
  });

  it('ends the load of 64 MB of junk with a message or an honest chart, and the window keeps answering', async () => {
    await openLog(page, 'junk');
    const text = await bodyText(page);
    const titles = await chartTitles(page);
    assert.ok(text.includes('Failed to get data') || titles.length === 6, `neither a message nor charts: ${text.slice(0, 300)}`);
    const started = Date.now();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
    assert.ok(Date.now() - started < 2000, 'the window did not paint within 2 s');
    // The host gave up on this reply (its reply limit, or the line fell silent while the tag
    // prepared 64 MB); the rest of the junk must not answer the next request.
    await session.tag.control('discard');
  });

  it('keeps the dialog open with "Failed to delete file" when the tag does not answer', async () => {
    await openLog(page, 'stays-put');
    await clickButton(page, 'Delete');
    await waitForText(page, 'Confirm Delete');
    assert.ok((await bodyText(page)).includes('Are you sure you want to delete this log? This step is irreversable.'));
    await session.tag.control('fault silent on');
    try {
      await clickButton(page, 'Yes, Delete Log');
      await waitFor(async () => (await buttonState(page, 'Yes, Delete Log'))?.busy, { what: 'the spinner on "Yes, Delete Log"' });
      await waitForText(page, 'Failed to delete file', { timeout: 20000 });
    } finally {
      await session.tag.control('fault off');
    }
    assert.deepEqual(await buttonState(page, 'Yes, Delete Log'), { disabled: false, busy: false });
    assert.ok((await bodyText(page)).includes('Confirm Delete'));
    await clickButton(page, 'Cancel');
    await waitFor(async () => !(await bodyText(page)).includes('Confirm Delete'), { what: 'the dialog to close' });
  });

  it('deletes a log after confirmation and returns to the refreshed list of stored logs, without it', async () => {
    await openLog(page, 'to-delete');
    await clickButton(page, 'Delete');
    await clickButton(page, 'Yes, Delete Log');
    await waitFor(() => page.evaluate(() => location.pathname === '/manage/data'), { what: 'the stored logs screen' });
    const names = await listedLogs(page);
    assert.ok(names.includes('stays-put') && !names.includes('to-delete'), `listed: ${names}`);
  });

  it('raised no uncaught error in the page on any of these logs', () => {
    assert.deepEqual(pageErrors, []);
  });
});

describe('a log that takes a while to come off the tag', () => {
  let session;
  let page;
  let logsDir;
  let downloadDir;

  before(async () => {
    logsDir = await mkdtemp(join(tmpdir(), 'corvane-logs-'));
    const record = rows(20000, (i) => `${i * 100},101325,0,0,981,0,0,0,3700,981,${1200 + i}`);
    await writeFile(join(logsDir, 'paced'), record.slice(0, 120_000));
    await writeFile(join(logsDir, 'big'), record);
    await writeFile(join(logsDir, 'growing'), rows(6000, (i) => `${i * 100},101325,0,0,981,0,0,0,3700,981,${1200 + i}`));
    downloadDir = await mkdtemp(join(tmpdir(), 'corvane-downloads-'));
    // The tag's own pace: a millisecond between the 64-byte packets.
    session = await startSession({ tagsim: ['--state', '2', '--logs-dir', logsDir], appArgs: ['--save-downloads-to', downloadDir] });
    page = await session.app.mainPage();
    await selectTag(page);
    // The configuration has named the tag on the status card.
    await waitFor(() => page.evaluate(() => document.querySelector('[data-status="name"]')?.textContent === 'Velmora Tag'), { what: 'the tag name' });
  });
  after(async () => {
    await session?.stop();
    await rm(logsDir, { recursive: true, force: true });
    await rm(downloadDir, { recursive: true, force: true });
  });

  // What the prompt shows, sampled until the load ends: the line under the bar and the bar's share.
  async function watchProgress(open) {
    const seen = [];
    let done = false;
    const watching = (async () => {
      while (!done) {
        const sample = await page.evaluate(() => {
          const bar = document.querySelector('.log-viewer [role="progressbar"]');
          const detail = document.querySelector('.log-viewer .loading-prompt__detail');
          return bar && detail ? { text: detail.textContent, share: bar.getAttribute('aria-valuenow') } : null;
        });
        if (sample && !seen.some((one) => one.text === sample.text)) seen.push(sample);
        await new Promise((resolve) => setTimeout(resolve, 30));
      }
    })();
    try {
      await open();
    } finally {
      done = true;
      await watching;
    }
    const progressLeft = await page.evaluate(() => document.querySelector('.log-viewer .loading-prompt__detail, .log-viewer [role="progressbar"]') !== null);
    assert.equal(progressLeft, false, 'the progress stays after the load');
    assert.deepEqual(await chartTitles(page), sixTitles, await bodyText(page));
    return seen;
  }

  it('stops the read when the viewer is left while a log draws itself: the logs are listed again within a second', async () => {
    const listReplies = () => page.evaluate(() => performance.getEntriesByName('store-list-received').at(-1)?.detail.count ?? 0);
    await goInApp(page, '/manage/data');
    await listedLogs(page);
    const row = await page.waitForFunction(() => [...document.querySelectorAll('button.log-row')].find((element) => element.title === 'big') ?? null);
    await row.asElement().focus();
    await page.keyboard.press('Enter');
    // 20,000 rows at the tag's pace take many seconds: the charts of the first rows show meanwhile.
    await waitFor(() => page.evaluate(() => document.querySelectorAll('.log-viewer__charts[aria-busy="true"] .line-chart').length === 6), { what: 'the charts of the first rows', timeout: 20000 });
    const before = await listReplies();
    const left = Date.now();
    await clickButton(page, 'Back');
    await waitFor(async () => (await listReplies()) > before && (await listedLogs(page)).includes('big'), { what: 'the list after Back', timeout: 20000 });
    const elapsed = Date.now() - left;
    // The simulated tag would go on sending the rest of the log into the next test's reads.
    await session.tag.control('discard');
    console.log(`# from Back to the listed logs: ${elapsed} ms`);
    assert.ok(elapsed < 1000, `the list took ${elapsed} ms after Back: the read went on`);
  });

  it('shows how much of the listed size has arrived, with the bar at that share, while the log transfers', async () => {
    const seen = await watchProgress(() => openLog(page, 'paced'));
    assert.ok(seen.length >= 2, `progress seen: ${JSON.stringify(seen)}`);
    for (const { text, share } of seen) {
      const [, kilobytes] = text.match(/^(\d+\.\d\d) of 120\.00 KB$/) ?? [];
      assert.ok(kilobytes !== undefined, `the progress reads "${text}"`);
      assert.ok(Math.abs((Number(kilobytes) / 120) * 100 - Number(share)) < 0.2, `"${text}" with the bar at ${share} %`);
    }
  });

  it('draws a long log while it arrives: charts within a second, growing, then the smoothed whole log', async () => {
    const arrivingRows = () =>
      page.evaluate(() => {
        const shown = document.querySelector('.log-viewer__arriving-rows')?.textContent.match(/first ([\d,]+) rows/)?.[1];
        const charts = document.querySelectorAll('.log-viewer__charts[aria-busy="true"] .line-chart canvas').length;
        // What arrived so far is no log to save: the picture and the report wait for the whole of it.
        const saving = ['Save image', 'Flight report'].map((label) => [...document.querySelectorAll('button')].find((button) => button.textContent.trim() === label)?.disabled);
        return shown === undefined ? null : { rows: Number(shown.replaceAll(',', '')), charts, saving };
      });
    let opened = 0;
    const seen = [];
    await openLog(page, 'growing', {
      beforeOpen: async () => {
        opened = Date.now();
        // Sampled while the log arrives; openLog returns once it has all come.
        (async () => {
          for (let sample = await arrivingRows(); Date.now() - opened < 60000; sample = await arrivingRows()) {
            if (sample) seen.push({ at: Date.now() - opened, ...sample });
            else if (seen.length > 0) return;
            await new Promise((resolve) => setTimeout(resolve, 50));
          }
        })();
      },
    });
    const ended = Date.now() - opened;
    assert.ok(seen.length >= 2, `samples while arriving: ${JSON.stringify(seen)}`);
    assert.ok(seen[0].at < 1000 && seen[0].charts === 6, `the first charts came ${seen[0].at} ms after opening: ${JSON.stringify(seen[0])}`);
    assert.ok(seen.at(-1).rows > seen[0].rows, `the charts grew: ${JSON.stringify(seen)}`);
    assert.ok(seen[0].rows < 6000 && ended > seen[0].at + 1000, `drawn before the read ended (${ended} ms): ${JSON.stringify(seen[0])}`);
    assert.ok(seen.every((sample) => sample.saving.every((disabled) => disabled === true)), `saving offered while arriving: ${JSON.stringify(seen)}`);
    // The whole log, smoothed, with its summary: the rows so far are no longer shown as such.
    assert.deepEqual(await chartTitles(page), sixTitles);
    assert.equal((await buttonState(page, 'Smoothed')).disabled, false);
    assert.equal(await page.evaluate(() => document.querySelector('.log-viewer__arriving-rows')), null);
    assert.equal(await page.evaluate(() => performance.getEntriesByName('corvane:log-painted').at(-1)?.detail?.rows), 6000);
  });

  it('says only how much has arrived for a log the list did not show', async () => {
    // The tag lists only "big" this time: "paced" is still on it, at an address of its own.
    const list = join(logsDir, 'list.txt');
    await writeFile(list, 'big,2000000\n');
    await session.tag.control(`store-list ${list}`);
    try {
      await goInApp(page, '/manage/data');
      assert.deepEqual(await listedLogs(page), ['big']);
      const seen = await watchProgress(async () => {
        await goInApp(page, '/manage/data/paced');
        await waitFor(() => page.evaluate(() => !document.body.innerText.includes('Loading Data, Please Wait...')), { timeout: 60000, what: 'the end of the load' });
      });
      assert.ok(seen.length >= 1, 'no progress seen');
      for (const { text, share } of seen) {
        assert.match(text, /^\d+(\.\d\d KB| bytes) received$/);
        assert.equal(share, null);
      }
    } finally {
      await session.tag.control('store-list off');
    }
  });

  it('says a log arrived incomplete, offers no CSV of it, and reads it whole on Retry', async () => {
    // 1000 packets of the 1968 the log needs: 61,000 of its 120,000 bytes.
    await openLog(page, 'paced', { beforeOpen: () => session.tag.control('fault truncate 64000') });
    try {
      await waitForText(page, 'The log arrived incomplete: 61.00 KB of 120.00 KB received');
      assert.equal((await buttonState(page, 'Download as CSV')).disabled, true);
      assert.deepEqual(await chartTitles(page), sixTitles);
      // The report of what arrived says in large type that it is not the whole log.
      await clickButton(page, 'Flight report');
      const report = join(downloadDir, 'paced.pdf');
      await waitFor(async () => (await readFile(report).catch(() => Buffer.alloc(0))).includes('%%EOF'), { timeout: 30000, what: 'the report' });
      const text = (await run('pdftotext', [report, '-'])).stdout;
      assert.ok(text.includes('Incomplete log: 61.00 KB of 120.00 KB received'), text.slice(0, 800));
    } finally {
      await session.tag.control('fault truncate off');
    }
    await clickButton(page, 'Retry');
    await waitFor(async () => (await buttonState(page, 'Download as CSV'))?.disabled === false, { timeout: 30000, what: 'the whole log' });
    assert.ok(!(await bodyText(page)).includes('incomplete'));
    assert.deepEqual(await chartTitles(page), sixTitles);
  });

  it('a tag unplugged during a transfer: the app returns to the device list saying so, and keeps answering', async () => {
    // The tag closes its terminal after 200,000 bytes of the log and is gone.
    await openLog(page, 'big', { beforeOpen: () => session.tag.control('fault hangup 200000') });
    await waitFor(() => page.evaluate(() => location.pathname === '/'), { what: 'the device list' });
    await waitForText(page, 'Velmora Tag was unplugged');
    assert.equal(await page.evaluate(() => 1 + 1), 2);
  });
});
