import { describe, it, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession } from '../lib/session.mjs';
import { selectTag } from '../lib/workspace.mjs';
import { transcriptLines } from '../lib/transcript.mjs';
import { waitFor } from '../lib/wait.mjs';
import { bodyText, waitForText } from '../lib/screen.mjs';
import { clickVisible, collectPageErrors, reenter } from '../lib/userActions.mjs';

const errorColour = 'rgb(255, 110, 120)';
const successColour = 'rgb(5, 196, 107)';
const neutralColour = 'rgb(164, 170, 184)';
const batteryRead = 'cd 08 00';

// Each sensor row as the user sees it: its label, the word beside its badge and the badge's colour.
const sensorRows = (page) =>
  page.evaluate(() => {
    const card = [...document.querySelectorAll('h3')].find((heading) => heading.textContent === 'Sensor Status')?.parentElement;
    if (!card) return null;
    return [...card.querySelectorAll('h3 ~ div')].map((row) => [...row.innerText.trim().split('\n'), getComputedStyle(row.querySelector('svg')).color]);
  });

const detailRows = (page) =>
  page.evaluate(() => {
    const card = [...document.querySelectorAll('h3')].find((heading) => heading.textContent === 'Device Details').parentElement;
    return Object.fromEntries([...card.querySelectorAll('h3 ~ div')].map((row) => [...row.children].map((cell) => cell.innerText.trim())));
  });

const nameField = (page) => page.$eval('#deviceName', (input) => input.value);

describe('configuration screen', () => {
  let session;
  let page;
  let dir;
  let transcript;
  let pageErrors;

  const framesAfter = async (count) => (await transcriptLines(transcript)).slice(count).filter((line) => line !== batteryRead);
  const reload = () => reenter(page, 'Data', 'Configuration', '/manage/config');
  // The load has ended once the page shows the tag's clock.
  const loaded = () =>
    waitFor(() => page.evaluate(() => /Last sync: \S/.test(document.body.innerText) && document.querySelector('#deviceName') !== null), {
      what: 'the configuration to load',
    });

  before(async () => {
    dir = await mkdtemp(join(tmpdir(), 'corvane-config-'));
    transcript = join(dir, 'frames.txt');
    session = await startSession({
      tagsim: ['--state', '2', '--serial', 'VM24A00777', '--model', '2', '--firmware', '12', '--transcript', transcript],
      env: { TZ: 'UTC' },
    });
    page = await session.app.mainPage();
    pageErrors = collectPageErrors(page);
    // The first load waits for the battery reading the frame starts at once: the first test sees the cards before it.
    await selectTag(page, { serial: 'VM24A00777' });
  });
  after(async () => {
    await session?.stop();
    if (dir) await rm(dir, { recursive: true, force: true });
  });
  beforeEach(async () => {
    await session.tag.control('fault off');
  });

  it('reads "Unknown" beside every sensor, in a neutral grey, until the first reading', async () => {
    const labels = ['Barometer', 'Flash', 'File System', 'IMU'];
    await waitFor(
      async () => JSON.stringify(await sensorRows(page)) === JSON.stringify(labels.map((label) => [label, 'Unknown', neutralColour])),
      { what: 'the sensor rows before the first reading', timeout: 5000 },
    );
    await loaded();
    assert.deepEqual(await sensorRows(page), labels.map((label) => [label, 'OK', successColour]));
  });

  it('shows the identity of the selected tag and the clock it reported', async () => {
    assert.deepEqual(await detailRows(page), {
      Hardware: 'Velmora (RZ20)',
      Firmware: '12',
      'COM Port': session.tag.path,
      'S/N': 'VM24A00777',
    });
    assert.equal(await nameField(page), 'Velmora Tag');
    // The workspace header names the tag once the load has read its name (the field's value is not page text).
    assert.match(await bodyText(page), /Velmora Tag/);
    // tagsim's clock started at 0 when it started, a few seconds ago.
    assert.match(await bodyText(page), /Last sync: \S.*, Thu Jan 01 1970/);
  });

  it('shows each sensor in the colour and the word of its health', async () => {
    const cases = [
      { spi: 1, lfs: 0, unhealthy: [] },
      { spi: 2, lfs: 0, unhealthy: ['IMU'] },
      { spi: 12, lfs: 0, unhealthy: ['Barometer', 'Flash'] },
      { spi: 0, lfs: 3, unhealthy: ['File System'] },
    ];
    for (const { spi, lfs, unhealthy } of cases) {
      await session.tag.control(`set spi ${spi}`);
      await session.tag.control(`set lfs ${lfs}`);
      await reload();
      await loaded();
      const expected = ['Barometer', 'Flash', 'File System', 'IMU'].map((label) =>
        unhealthy.includes(label) ? [label, 'Error', errorColour] : [label, 'OK', successColour],
      );
      assert.deepEqual(await sensorRows(page), expected, `spiErrors ${spi}, lfsError ${lfs}`);
    }
  });

  it('saves a 16-character name with exactly three frames in order, says so and shows it in the header', async () => {
    const name = 'Sixteen chars ok';
    await page.click('#deviceName', { clickCount: 3 });
    await page.keyboard.type(name);
    const before = (await transcriptLines(transcript)).length;
    const startedAt = Date.now();
    await clickVisible(page, 'Save Config', 'button');
    await waitForText(page, 'Saved config');
    // The header names the tag by its new name at once, not only after it reconnects.
    assert.equal(await page.$eval('[data-status="name"]', (line) => line.innerText.trim()), name);

    const frames = await framesAfter(before);
    const nameBytes = [...name].map((c) => c.charCodeAt(0).toString(16)).join(' ');
    assert.equal(frames.length, 3, frames.join('\n'));
    assert.equal(frames[0], `cd 03 11 01 ${nameBytes}`);
    assert.match(frames[1], /^cd 01 08( [0-9a-f]{2}){8}$/);
    const sentTime = Number.parseInt(frames[1].split(' ').slice(3).reverse().join(''), 16);
    assert.ok(Math.abs(sentTime - startedAt) < 60000, `the clock sent (${sentTime}) is the host's time (${startedAt})`);
    assert.equal(frames[2], 'cd 00 00');
    const year = new Date(startedAt).getUTCFullYear();
    assert.match(await bodyText(page), new RegExp(`Last sync: \\S.*, \\w{3} \\w{3} \\d{2} ${year}`));
  });

  it('refuses 17 characters with "Name too long" and sends nothing', async () => {
    await page.click('#deviceName', { clickCount: 3 });
    await page.keyboard.type('Seventeen chars!!');
    const counter = await page.$eval('[data-testid="remaining-characters"]', (element) => [element.textContent, getComputedStyle(element).color]);
    assert.deepEqual(counter, ['-1', errorColour]);
    const before = (await transcriptLines(transcript)).length;
    await clickVisible(page, 'Save Config', 'button');
    await waitForText(page, 'Name too long');
    await new Promise((done) => setTimeout(done, 500));
    assert.deepEqual(await framesAfter(before), []);
  });

  it('shows a name of NULs as empty and bytes above 127 as their characters', async () => {
    await session.tag.control(`set name-hex ${'00'.repeat(16)}`);
    await reload();
    await loaded();
    assert.equal(await nameField(page), '');
    await session.tag.control('set name-hex e9ff80c341');
    await reload();
    await loaded();
    assert.equal(await nameField(page), '\u00e9\u00ff\u0080\u00c3A');
  });

  it('disables "Save Config" while the tag is in lock mode', async () => {
    const saveDisabled = () => page.evaluate(() => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Save Config').disabled);
    assert.equal(await saveDisabled(), false);
    // The tag went into lock mode on its own: the load reads its state.
    await session.tag.control('set state 3');
    await reload();
    await loaded();
    await waitFor(saveDisabled, { what: 'Save Config to be disabled' });
    await clickVisible(page, 'Edit', 'button');
    await waitFor(async () => !(await saveDisabled()), { what: 'Save Config to be enabled in write mode' });
  });

  it('keeps the loading prompt after a failed read, says "Config could not be read" and lets the battery poll run', async () => {
    await session.tag.control('fault ignore 2');
    await reload();
    await waitForText(page, 'Config could not be read');
    const failedAt = (await transcriptLines(transcript)).length;
    // The battery poll (every 5 s) reads again once the failed load has let it.
    await waitFor(async () => (await transcriptLines(transcript)).slice(failedAt).includes(batteryRead), {
      what: 'a battery read after the failed load',
      timeout: 12000,
    });
    assert.match(await bodyText(page), /Loading Config, Please Wait\.\.\./);
    assert.equal(await page.$('#deviceName'), null);
  });

  it('throws nothing uncaught', () => {
    assert.deepEqual(pageErrors, []);
  });
});
