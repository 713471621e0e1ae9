import { describe, it, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession } from '../lib/session.mjs';
import { selectTag } from '../lib/workspace.mjs';
import { goInApp } from '../lib/logViewer.mjs';
import { waitFor } from '../lib/wait.mjs';
import { bodyText, waitForText } from '../lib/screen.mjs';
import { clickVisible, collectPageErrors } from '../lib/userActions.mjs';

const rowTexts = (page) => page.$$eval('.log-row', (rows) => rows.map((row) => row.innerText.replace(/\s+/g, ' ').trim()));
const reloadBusy = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('button')].some((button) => button.textContent.trim() === 'Reload' && button.getAttribute('aria-busy') === 'true'),
  );
const headerText = (page) =>
  page.evaluate(() => [...document.querySelectorAll('div')].find((cell) => /^Size \(.*\)$/.test(cell.textContent.trim()))?.textContent.trim());

describe('stored logs screen', () => {
  let session;
  let page;
  let dir;
  let pageErrors;

  // Has the tag list exactly `text` (bytes as given) and opens or reloads the screen.
  async function serveList(text) {
    const file = join(dir, `list-${Math.random().toString(36).slice(2)}.txt`);
    await writeFile(file, Buffer.from(text, 'latin1'));
    await session.tag.control(`store-list ${file}`);
  }
  // The screen marks each list reply it receives; a new mark tells this load's reply from the last one,
  // which an idle Reload button alone cannot (it is idle too before the screen starts loading).
  const listReplies = () => page.evaluate(() => performance.getEntriesByName('store-list-received').at(-1)?.detail.count ?? 0);
  async function showList(text) {
    await serveList(text);
    const before = await listReplies();
    if ((await page.evaluate(() => location.pathname)) === '/manage/data') await clickVisible(page, 'Reload', 'button');
    else await clickVisible(page, 'Data');
    await waitFor(
      async () =>
        (await page.evaluate(() => location.pathname)) === '/manage/data' && (await listReplies()) > before && !(await reloadBusy(page)),
      { what: 'the list to load' },
    );
  }

  before(async () => {
    dir = await mkdtemp(join(tmpdir(), 'corvane-logs-'));
    session = await startSession({ tagsim: ['--state', '2', '--packet-gap-ms', '0'], env: { TZ: 'UTC' } });
    page = await session.app.mainPage();
    pageErrors = collectPageErrors(page);
    await selectTag(page);
  });
  after(async () => {
    await session?.stop();
    if (dir) await rm(dir, { recursive: true, force: true });
  });
  beforeEach(async () => {
    await session.tag.control('fault off');
  });

  it('reads "No Directories Found" for an empty store', async () => {
    await showList('');
    await waitForText(page, 'No Directories Found');
    assert.equal(await headerText(page), 'Size (0 bytes)');
  });

  it('lists a log with its start time and size, and the store total without the config row', async () => {
    await showList('config,64\n1700000000000,2048\n');
    const rows = await rowTexts(page);
    assert.equal(rows.length, 1, rows.join('\n'));
    assert.match(rows[0], /^1700000000000 \| \S.*, Tue Nov 14 2023 2\.05 KB$/);
    assert.match(rows[0], /10:13:20|22:13:20/);
    assert.equal(await headerText(page), 'Size (2.11 KB)');
  });

  it('skips invalid records silently and shows odd ones clearly', async () => {
    await showList(
      'abc,0\nabc,\n,10\nabc\nabc,12,extra\nnotes.txt, 12\r\nbig,123456789012345678901234567890\n\xe9t\xe9.csv,1000\na\0b,5\n',
    );
    assert.deepEqual(await rowTexts(page), [
      'abc | Invalid Date, Invalid Date 12 bytes',
      'notes.txt | Invalid Date, Invalid Date 12 bytes',
      'big | Invalid Date, Invalid Date 123456789012345678901234.57 MB',
      '\u00e9t\u00e9.csv | Invalid Date, Invalid Date 1.00 KB',
      'ab | Invalid Date, Invalid Date 5 bytes',
    ]);
    assert.equal(await headerText(page), 'Size (123456789012345678901234.57 MB)');
    assert.doesNotMatch(await bodyText(page), /Data could not be retrieved/);
  });

  it('says a list that could not be read was not read, instead of an empty store', async () => {
    await goInApp(page, '/manage/config');
    await waitFor(() => page.evaluate(() => location.pathname === '/manage/config'), { what: 'the configuration screen' });
    await session.tag.control('fault ignore 11');
    await clickVisible(page, 'Data');
    await waitForText(page, 'The list of stored logs could not be read');
    const text = await bodyText(page);
    assert.doesNotMatch(text, /No Directories Found/);
    assert.doesNotMatch(text, /Size \(/);
  });

  it('leaves out a last record cut short on the way, and says so', async () => {
    await showList('1700000000000,2048\n1700000360000,12');
    await waitForText(page, 'The list of stored logs arrived incomplete: its last record was cut short and is not shown');
    const rows = await rowTexts(page);
    assert.equal(rows.length, 1, rows.join('\n'));
    assert.match(rows[0], /^1700000000000 /);
    assert.equal(await headerText(page), 'Size (2.05 KB)');
  });

  it('keeps the rows when a reload fails, and says "Data could not be retrieved"', async () => {
    await showList('1700000000000,2048\n1700000360000.csv,999\n');
    const before = await rowTexts(page);
    assert.equal(before.length, 2);
    await session.tag.control('fault ignore 11');
    await clickVisible(page, 'Reload', 'button');
    await waitForText(page, 'Data could not be retrieved');
    await waitFor(async () => !(await reloadBusy(page)), { what: 'the reload to end' });
    assert.deepEqual(await rowTexts(page), before);
  });

  it('opens exactly the clicked log, whatever its name holds', async () => {
    const names = ['1700000000000', '1700000360000.csv', 'a/b?c#d%e', '%2e%2e', '..\\config', 'x y'];
    for (const name of names) {
      await showList(`${names.map((listed) => `${listed},10`).join('\n')}\n`);
      const row = await page.evaluateHandle((name) => [...document.querySelectorAll('.log-row')].find((row) => row.title === name), name);
      await row.asElement().click();
      await waitFor(() => page.evaluate(() => location.pathname.startsWith('/manage/data/')), { what: `the viewer of ${name}` });
      const path = await page.evaluate(() => location.pathname);
      assert.equal(decodeURIComponent(path.slice('/manage/data/'.length)), name);
      assert.doesNotMatch(path.slice('/manage/data/'.length), /[/?#]/);
      if (/^[\w.-]+$/.test(name)) assert.equal(path, `/manage/data/${name}`);
    }
  });

  it('says so instead of opening another page for "." or "..", which no address can hold', async () => {
    await showList('.,10\n..,10\n');
    for (const name of ['.', '..']) {
      const row = await page.evaluateHandle((name) => [...document.querySelectorAll('.log-row')].find((row) => row.title === name), name);
      await row.asElement().click();
      await waitForText(page, `The log "${name}" cannot be opened`);
      assert.equal(await page.evaluate(() => location.pathname), '/manage/data');
    }
  });

  it('draws a hundred thousand records well within a second and scrolls to the last', async () => {
    const count = 100_000;
    const records = Array.from({ length: count }, (_, i) => `${1700000000000 + i * 1000}.csv,${1000 + i}`);
    await serveList(`config,64\n${records.join('\n')}\n`);
    await clickVisible(page, 'Data');
    await waitFor(() => page.evaluate(() => location.pathname === '/manage/data' && document.querySelector('.log-row') !== null), {
      what: 'the first list',
    });
    // Times the step from the list's arrival (the screen marks it) to the first painted frame with its rows;
    // the best of three reloads, since other work on the machine can only add to it. A busy machine can
    // also stall the tag for longer than the 100 ms that end a reply, cutting the list short: such
    // reloads are not counted.
    const wholeList = `Size (${(records.reduce((sum, record) => sum + Number(record.split(',')[1]), 64) / 1e6).toFixed(2)} MB)`;
    const timings = [];
    for (let run = 0; run < 8 && timings.length < 3; run++) {
      await page.evaluate(() => {
        const since = performance.now();
        window.__drawnMs = null;
        const observer = new MutationObserver(() => {
          const arrived = performance.getEntriesByName('store-list-received').find((mark) => mark.startTime > since);
          if (!arrived || !document.querySelector('.log-row')) return;
          observer.disconnect();
          requestAnimationFrame(() => (window.__drawnMs = performance.now() - arrived.startTime));
        });
        observer.observe(document.body, { childList: true, subtree: true });
      });
      await clickVisible(page, 'Reload', 'button');
      const drawnMs = await waitFor(() => page.evaluate(() => window.__drawnMs), { what: 'the rows of the long list', timeout: 120000 });
      if ((await headerText(page)) === wholeList) timings.push(drawnMs);
    }
    console.log(`# ${count} records from the reply to the painted rows: ${timings.map((ms) => ms.toFixed(0)).join(', ')} ms`);
    assert.equal(timings.length, 3, 'the whole list arrived in three reloads');
    assert.ok(Math.min(...timings) < 1000, `${timings} ms`);

    // Scrolls with the mouse wheel over the list, as far as it goes.
    const row = await page.$('.log-row');
    const box = await row.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel({ deltaY: 10_000_000 });
    const last = `${1700000000000 + (count - 1) * 1000}.csv`;
    await waitFor(async () => (await rowTexts(page)).some((row) => row.startsWith(`${last} | `)), { what: 'the last record after scrolling' });
    assert.ok((await rowTexts(page)).length < 100, 'only the rows in view are drawn');
  });

  it('throws nothing uncaught', () => {
    assert.deepEqual(pageErrors, []);
  });
});
