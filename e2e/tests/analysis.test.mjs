import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession } from '../lib/session.mjs';
import { selectTag } from '../lib/workspace.mjs';
import { waitFor } from '../lib/wait.mjs';
import { clickButton, goInApp, listedLogs, openLog, realPointer, waitForText } from '../lib/logViewer.mjs';
import { columnsInColour, fitRows, plotBox, readoutTime, selectionTable, shownSummary, summaryRows, tintedAt } from '../lib/logAnalysis.mjs';

const sixTitles = ['Altitude', 'Linear Acceleration', 'Angular Velocity', 'Pressure', 'Acceleration Magnitude', 'Battery Voltage'];
const markerColour = [255, 196, 0];

// The simulated tag's generated flights (tools/tagsim/FlightLog.cpp), 100 rows a second:
// lift-off at 10 % of the log, a constant-thrust boost for 15 % of the ascent, a coast that
// stops at apogee at 40 %, a constant-rate descent to the ground at 90 %.
// From apogee the flight falls as it coasted (the same deceleration) until it reaches the
// speed at which a constant-rate descent lands it at 90 %.
const rows = 3000;
const seconds = (rows - 1) / 100;
const ascent = 0.3 * seconds;
const expected = { timeToApogee: ascent, burnTime: 0.15 * ascent, flightTime: 0.8 * seconds };
const coastDeceleration = (apogee) => (2 * apogee) / (0.85 * ascent * ascent);
// The mean rate of descent from 2 s after apogee (still falling freely, 2.5 s in all) to landing.
const meanDescent = (apogee) => (apogee - 2 * coastDeceleration(apogee)) / (0.5 * seconds - 2);

// A minute on a desk: a log without a flight.
const deskLog = Array.from({ length: 6000 }, (_, i) => `${i * 100},101325,${i % 3},0,981,0,0,0,3700,981,${1200 + (i % 5)}`).join('\n') + '\n';

const number = (text) => Number(text.match(/-?\d+(\.\d+)?/)[0]);

describe('the analysis of a flight in the log viewer', () => {
  let session;
  let page;
  let logsDir;
  let flightName;
  const pageErrors = [];

  before(async () => {
    logsDir = await mkdtemp(join(tmpdir(), 'corvane-logs-'));
    await writeFile(join(logsDir, 'desk.csv'), deskLog);
    session = await startSession({ tagsim: ['--state', '2', '--logs-dir', logsDir, '--generate', '1', '--rows', String(rows), '--seed', '3', '--packet-gap-ms', '0'] });
    page = await session.app.mainPage();
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await selectTag(page);
    await goInApp(page, '/manage/data');
    flightName = (await listedLogs(page)).find((name) => name !== 'desk.csv');
  });
  after(async () => {
    await session?.stop();
    await rm(logsDir, { recursive: true, force: true });
  });

  it('sums up the flight above the charts', async () => {
    await openLog(page, flightName);
    const summary = await shownSummary(page);
    assert.deepEqual(Object.keys(summary), ['Apogee', 'Time to apogee', 'Max vertical speed', 'Max acceleration', 'Burn time', 'Descent rate', 'Flight time', 'Lowest battery voltage']);
    const apogee = summary.Apogee.match(/^(\d+\.\d) m at (\d+\.\d\d) s$/);
    assert.ok(apogee, summary.Apogee);
    const height = Number(apogee[1]);
    // The generator's apogees lie between 200 and 600 m.
    assert.ok(height >= 200 && height < 600, summary.Apogee);
    assert.ok(Math.abs(number(summary['Time to apogee']) - expected.timeToApogee) < 0.1, summary['Time to apogee']);
    assert.ok(Math.abs(number(summary['Burn time']) - expected.burnTime) < 0.05, summary['Burn time']);
    assert.ok(Math.abs(number(summary['Flight time']) - expected.flightTime) < 0.5, summary['Flight time']);
    const descent = meanDescent(height);
    assert.ok(Math.abs(number(summary['Descent rate']) - descent) < 0.05 * descent, summary['Descent rate']);
    // The rocket's own, and beside it in smaller type the sensor's peak, 1 g more.
    const acceleration = summary['Max acceleration'].match(/^(\d+\.\d) m\/s² \(\d+\.\d\d g\) · sensor peak (\d+\.\d) m\/s² \(\d+\.\d\d g\)$/);
    assert.ok(acceleration, summary['Max acceleration']);
    assert.ok(Math.abs(Number(acceleration[2]) - Number(acceleration[1]) - 9.8) <= 0.11, summary['Max acceleration']);
    assert.match(summary['Lowest battery voltage'], /^3\.\d\d V$/);
    // The panel lies between the action row and the charts.
    const order = await page.evaluate(() => {
      const top = (selector) => document.querySelector(selector).getBoundingClientRect().top;
      return [top('.log-viewer__actions'), top('.summary'), top('.line-chart')];
    });
    assert.deepEqual([...order].sort((a, b) => a - b), order);
    // Found in the recorded values: the same with the charts on the raw values.
    await clickButton(page, 'Raw');
    assert.deepEqual(await summaryRows(page), summary);
    await clickButton(page, 'Smoothed');
  });

  it('marks the four events on all six charts at the same times, and hides them with the Events switch', async () => {
    await openLog(page, flightName);
    await shownSummary(page);
    const markers = async () => {
      const all = {};
      for (const title of sixTitles) all[title] = await columnsInColour(page, title, markerColour);
      return all;
    };
    const shown = await markers();
    for (const title of sixTitles) assert.deepEqual(shown[title], shown.Altitude, title);
    assert.equal(shown.Altitude.length, 4, `marker columns: ${shown.Altitude}`);

    // The third line is the apogee: the readout there shows the summary's time.
    const apogeeTime = Number((await summaryRows(page)).Apogee.match(/at (\S+) s/)[1]);
    const box = await plotBox(page, 'Altitude');
    const x = (await columnsInColour(page, 'Altitude', markerColour))[2];
    await page.mouse.move(x, box.y + box.height / 2);
    const perPixel = seconds / box.width;
    assert.ok(Math.abs((await readoutTime(page, 'Altitude')) - apogeeTime) <= 2 * perPixel, `readout at the apogee line: ${await readoutTime(page, 'Altitude')}, apogee ${apogeeTime}`);

    const events = await page.$('.summary ::-p-aria(Events)');
    assert.equal(await events.evaluate((input) => input.checked), true);
    await events.click();
    await waitFor(async () => (await columnsInColour(page, 'Altitude', markerColour)).length === 0, { what: 'the markers to go' });
    for (const title of sixTitles) assert.deepEqual(await columnsInColour(page, title, markerColour), [], title);
    await events.click();
    await waitFor(async () => (await columnsInColour(page, 'Pressure', markerColour)).length === 4, { what: 'the markers to come back' });
  });

  it('selects a stretch with Shift + drag, tabulates it, copies it, fits it, and lets it go with Escape', async () => {
    await openLog(page, flightName);
    const apogee = number((await shownSummary(page)).Apogee);
    // The charts draw a change of the selection at their next frame.
    const tinted = async (title, fractions, expected) => {
      const same = async () => JSON.stringify(await tintedAt(page, title, fractions)) === JSON.stringify(expected);
      await waitFor(same, { what: `the shading of ${title} at ${fractions}: ${expected}` });
    };
    const box = await plotBox(page, 'Altitude');
    // The coast, from 20 % to 38 % of the log.
    // The chart library reads a drag only from real pointer motion: the display's own pointer and keyboard.
    const pointer = await realPointer(session);
    const chartTop = () => page.evaluate(() => document.querySelector('[data-chart-title="Altitude"]').getBoundingClientRect().top);
    const before = await chartTop();
    await pointer.drag(box.x + box.width * 0.2, box.x + box.width * 0.38, box.y + box.height / 2, { shift: true });
    await waitFor(() => selectionTable(page), { what: 'the Selection panel' });
    // The panel comes without moving the chart from under the pointer.
    assert.equal(await chartTop(), before);

    const table = await selectionTable(page);
    assert.equal(table.values, 'Smoothed values');
    assert.deepEqual(table.header, ['Series', 'n', 'Min', 'Min at (s)', 'Max', 'Max at (s)', 'Mean', 'SD', 'Peak to peak', 'RMS', 'Slope', 'Integral']);
    assert.equal(Object.keys(table.rows).length, 10);
    const range = table.heading.match(/^from (\S+) s to (\S+) s \(Δt (\S+) s\)$/);
    assert.ok(range, table.heading);
    const [t1, t2, dt] = range.slice(1).map(Number);
    assert.ok(Math.abs(t2 - t1 - dt) < 1e-9, table.heading);
    assert.ok(Math.abs(dt - 0.18 * seconds) < 3 * (seconds / box.width), `Δt ${dt}`);
    // While climbing, the altitude is lowest at the first row of the range and highest at its last,
    // rows lie 0.01 s apart, and every row of the range is counted.
    const altitude = table.rows['Altitude (m)'];
    const firstRow = Number(altitude['Min at (s)']);
    const lastRow = Number(altitude['Max at (s)']);
    assert.ok(firstRow >= t1 && firstRow < t1 + 0.01 && lastRow <= t2 && lastRow > t2 - 0.01, `${firstRow}..${lastRow} in ${t1}..${t2}`);
    assert.equal(Number(altitude.n), Math.round((lastRow - firstRow) / 0.01) + 1);
    assert.ok(Number(altitude.Slope) > 0, altitude.Slope);

    // The table follows the values on screen: the raw altitude's noise is not smoothed away.
    await clickButton(page, 'Raw');
    await waitFor(async () => (await selectionTable(page)).rows['Altitude (m)'].SD !== altitude.SD, { what: 'the raw values in the table' });
    assert.equal((await selectionTable(page)).values, 'Raw values');
    await clickButton(page, 'Smoothed');
    await waitFor(async () => (await selectionTable(page)).rows['Altitude (m)'].SD === altitude.SD, { what: 'the smoothed values in the table' });

    // Shaded on all six charts, and a zoom does not happen.
    for (const title of sixTitles) await tinted(title, [0.25, 0.3, 0.35, 0.6, 0.7, 0.8], [true, true, true, false, false, false]);

    await clickButton(page, 'Copy');
    await waitForText(page, "Copied the selection's statistics");
    // Pasted as a user pastes: Ctrl+V from the display's keyboard into a text area of the page.
    await page.evaluate(() => {
      const area = document.createElement('textarea');
      area.id = 'paste-here';
      document.body.append(area);
      area.focus();
    });
    await pointer.key('ctrl+v');
    const pasted = await waitFor(() => page.$eval('#paste-here', (area) => area.value || null), { what: 'the pasted table' });
    await page.$eval('#paste-here', (area) => area.remove());
    const lines = pasted.trim().split('\n').map((line) => line.split('\t'));
    // Whose values over which range, then the table.
    assert.deepEqual(lines[0], [`Smoothed values ${table.heading}`]);
    assert.deepEqual(lines[1], table.header);
    assert.equal(lines.length, 12);
    assert.deepEqual(lines.find((cells) => cells[0] === 'Altitude (m)'), Object.values(altitude));

    // A quadratic fit of the altitude while coasting: the deceleration is 2a.
    // The copy's toast may lie over the fit buttons and take a click: chosen with the keyboard instead.
    const quadratic = await page.waitForFunction(
      () => [...document.querySelectorAll('.selection__models button')].find((button) => button.textContent.trim() === 'Quadratic') ?? null,
    );
    await quadratic.asElement().focus();
    await page.keyboard.press('Enter');
    await waitFor(async () => 'r²' in (await fitRows(page)), { what: 'the fit' });
    const fit = await fitRows(page);
    assert.deepEqual(Object.keys(fit), ['a', 'b', 'c', 'RMSE', 'r²']);
    assert.match(fit.a, /^-?\d+\.\d+ ± \d+\.\d+ m\/s²$/);
    const deceleration = coastDeceleration(apogee);
    assert.ok(Math.abs(2 * number(fit.a) + deceleration) < 0.02 * deceleration, `2a = ${2 * number(fit.a)}, expected ${-deceleration}`);
    assert.ok(Number(fit['r²']) > 0.999, fit['r²']);

    // Copied again, the fit comes with the table.
    await clickButton(page, 'Copy');
    await page.evaluate(() => {
      const area = document.createElement('textarea');
      area.id = 'paste-again';
      document.body.append(area);
      area.focus();
    });
    await pointer.key('ctrl+v');
    const withFit = await waitFor(() => page.$eval('#paste-again', (area) => area.value || null), { what: 'the pasted table and fit' });
    await page.$eval('#paste-again', (area) => area.remove());
    const fitLines = withFit.trim().split('\n').map((line) => line.split('\t'));
    const fitAt = fitLines.findIndex((cells) => cells[0] === 'Quadratic fit of Altitude (m)');
    assert.ok(fitAt > 11, withFit);
    assert.deepEqual(fitLines.slice(fitAt + 1).map(([label]) => label), Object.keys(fit));
    assert.equal(fitLines[fitAt + 1][1], fit.a);

    // Escape on "Confirm Delete" is its Cancel: the selection and its fit stay.
    // From the keyboard: the copy's toast may lie over the button.
    const remove = await page.evaluateHandle(() => [...document.querySelectorAll('button')].find((button) => button.textContent.trim() === 'Delete'));
    await remove.asElement().focus();
    await page.keyboard.press('Enter');
    await waitForText(page, 'Confirm Delete');
    await waitFor(() => page.evaluate(() => document.activeElement?.closest('.modal__content') !== null), { what: 'the focus in the dialog' });
    await page.keyboard.press('Escape');
    await waitFor(async () => !(await page.$('.modal__content')), { what: 'the dialog to close' });
    assert.deepEqual(await fitRows(page), fit);
    assert.ok(await selectionTable(page), 'the selection went with the dialog');

    await page.keyboard.press('Escape');
    await waitFor(async () => (await selectionTable(page)) === null, { what: 'the selection to go' });
    await tinted('Pressure', [0.25, 0.3, 0.35], [false, false, false]);
  });

  it('moves the readout row by row and zooms from the keyboard on a focused chart, with its focus shown', async () => {
    await openLog(page, flightName);
    const chart = await page.$('[data-chart-title="Pressure"]');
    await chart.evaluate((element) => element.scrollIntoView({ block: 'center' }));
    // The pointer away from the charts: a chart under it would take its readout back to it.
    await page.mouse.move(1, 1);
    await chart.focus();
    assert.equal(await chart.evaluate((element) => getComputedStyle(element).outlineStyle), 'solid');
    await page.keyboard.press('ArrowRight');
    const first = await readoutTime(page, 'Pressure');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    // The readout has three decimals: rows 0.01 s apart read 0.009 to 0.011 s apart.
    assert.ok(Math.abs((await readoutTime(page, 'Pressure')) - first - 0.02) < 0.0015, `${first} then ${await readoutTime(page, 'Pressure')}`);
    await page.keyboard.press('ArrowLeft');
    assert.ok(Math.abs((await readoutTime(page, 'Pressure')) - first - 0.01) < 0.0015, `${first} then ${await readoutTime(page, 'Pressure')}`);

    const edges = async () => {
      const box = await plotBox(page, 'Altitude');
      await page.mouse.move(box.x + 1, box.y + box.height / 2);
      const left = await readoutTime(page, 'Altitude');
      await page.mouse.move(box.x + box.width - 1, box.y + box.height / 2);
      return [left, await readoutTime(page, 'Altitude')];
    };
    const whole = await edges();
    await chart.focus();
    await page.keyboard.press('+');
    await page.keyboard.press('+');
    const zoomed = await edges();
    // Two halvings around the readout, in the middle of the log: a quarter of the width, around it.
    assert.ok(Math.abs(zoomed[1] - zoomed[0] - (whole[1] - whole[0]) / 4) < 0.1, `${zoomed} of ${whole}`);
    assert.ok(zoomed[0] < first && zoomed[1] > first, `${zoomed} around ${first}`);
    await chart.focus();
    await page.keyboard.press('-');
    const wider = await edges();
    assert.ok(Math.abs(wider[1] - wider[0] - (whole[1] - whole[0]) / 2) < 0.1, `${wider} of ${whole}`);
    await chart.focus();
    await page.keyboard.press('0');
    assert.deepEqual(await edges(), whole);
  });

  it('shows the overview of a log without a flight', async () => {
    await openLog(page, 'desk.csv');
    await waitForText(page, 'No flight detected in this log');
    const summary = await shownSummary(page);
    assert.deepEqual(summary, { Duration: '59.99 s', Rows: '6000' });
    const altitude = await page.$$eval('.summary__series tr', (rows) =>
      rows.map((row) => [...row.children].map((cell) => cell.textContent.trim())).find((cells) => cells[0] === 'Altitude (m)'),
    );
    assert.deepEqual(altitude, ['Altitude (m)', '12.00', '12.04', '12.020']);
    assert.equal(await page.$('.summary input[role="switch"]'), null);
  });

  it('draws the vertical speed on request, with the events, the readout and a row in the selection', async () => {
    await openLog(page, flightName);
    await shownSummary(page);
    const speedTitle = 'Vertical speed';
    assert.equal(await page.$(`[data-chart-title="${speedTitle}"]`), null, 'off until asked for');
    const speedSwitch = await page.waitForSelector('.summary ::-p-aria(Vertical speed chart)');
    await speedSwitch.click();
    await page.waitForSelector(`[data-chart-title="${speedTitle}"] .u-over`);
    // The same four events as the six charts, at the same places.
    await waitFor(async () => (await columnsInColour(page, speedTitle, markerColour)).length === 4, { what: 'the events on the speed chart' });
    assert.deepEqual(await columnsInColour(page, speedTitle, markerColour), await columnsInColour(page, 'Altitude', markerColour));
    // The readout follows the pointer on it as on the others: the apogee line reads the apogee's time.
    const apogeeTime = Number((await summaryRows(page)).Apogee.match(/at (\S+) s/)[1]);
    const box = await plotBox(page, speedTitle);
    const x = (await columnsInColour(page, speedTitle, markerColour))[2];
    await page.mouse.move(x, box.y + box.height / 2);
    assert.ok(Math.abs((await readoutTime(page, speedTitle)) - apogeeTime) <= 2 * (seconds / box.width), `readout ${await readoutTime(page, speedTitle)}, apogee ${apogeeTime}`);
    // A selection over the coast tabulates the speed too: falling, about the coast's deceleration.
    const pointer = await realPointer(session);
    await pointer.drag(box.x + box.width * 0.2, box.x + box.width * 0.38, box.y + box.height / 2, { shift: true });
    const speed = await waitFor(async () => (await selectionTable(page))?.rows['Vertical speed (m/s)'] ?? null, { what: 'the speed in the selection' });
    assert.ok(Number(speed.Slope) < 0, speed.Slope);
    await page.keyboard.press('Escape');
    await speedSwitch.click();
    await waitFor(async () => (await page.$(`[data-chart-title="${speedTitle}"]`)) === null, { what: 'the speed chart to go' });
  });

  it('raised no uncaught error in the page', () => {
    assert.deepEqual(pageErrors, []);
  });
});

// The demo's own flights (scripts/demo): 10 000 rows, so a boost of only about 1.5 g, and a
// coast that reads just under 1 g.
describe('the analysis of a demo flight with a gentle boost', () => {
  const demoRows = 10000;
  const demoSeconds = (demoRows - 1) / 100;
  const demoAscent = 0.3 * demoSeconds;
  let session;
  let page;

  before(async () => {
    session = await startSession({ tagsim: ['--state', '2', '--generate', '1', '--rows', String(demoRows), '--seed', '2024', '--packet-gap-ms', '0'] });
    page = await session.app.mainPage();
    await selectTag(page);
    await goInApp(page, '/manage/data');
  });
  after(async () => {
    await session?.stop();
  });

  it('shows a burn time, counted from a launch found at the thrust start', async () => {
    const [name] = await listedLogs(page);
    await openLog(page, name);
    const summary = await shownSummary(page);
    assert.ok(Math.abs(number(summary['Burn time']) - 0.15 * demoAscent) < 0.05, summary['Burn time']);
    assert.ok(Math.abs(number(summary['Time to apogee']) - demoAscent) < 0.1, summary['Time to apogee']);
  });
});
