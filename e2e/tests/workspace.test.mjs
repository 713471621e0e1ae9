import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession } from '../lib/session.mjs';
import { clickText, waitForText } from '../lib/screen.mjs';
import { transcriptLines } from '../lib/transcript.mjs';
import { waitFor } from '../lib/wait.mjs';
import { selectTag } from '../lib/workspace.mjs';
import { realPointer } from '../lib/logViewer.mjs';

const modeFrames = async (file) => (await transcriptLines(file)).filter((line) => line.startsWith('cd 07 '));
const path = (page) => page.evaluate(() => location.pathname);

// Goes back one history entry as the mouse's back button does, and waits until the page has seen it.
async function goBack(page) {
  await page.evaluate(() => {
    window.__wentBack = false;
    addEventListener('popstate', () => (window.__wentBack = true), { once: true });
  });
  await page.goBack();
  await page.waitForFunction(() => window.__wentBack);
}

// The status card and header as the user sees them.
function readFrame(page) {
  return page.evaluate(() => {
    const icon = document.querySelector('.status-card [data-icon="arrows-rotate"]');
    const classes = icon?.getAttribute('class') ?? '';
    return {
      volts: document.querySelector('[data-status="battery"] .status-line__volts')?.textContent ?? null,
      freshness: classes.includes('text--success') ? 'fresh' : classes.includes('text--warning') ? 'stale' : '?',
      spinning: classes.includes('icon--spin'),
      pressed: [...document.querySelectorAll('.mode-toggle button[aria-pressed="true"]')].map((button) => button.innerText.trim()),
      disabledLinks: [...document.querySelectorAll('nav a[aria-disabled="true"]')].map((link) => link.innerText.trim()),
      activeLinks: [...document.querySelectorAll('nav a[aria-current="page"]')].map((link) => link.innerText.trim()),
    };
  });
}

async function frameShows(page, expected, what) {
  await waitFor(
    async () => {
      const frame = await readFrame(page);
      return Object.entries(expected).every(([key, value]) => JSON.stringify(frame[key]) === JSON.stringify(value));
    },
    { timeout: 15000, what },
  );
}

describe('workspace frame', () => {
  let session;
  let page;
  let files;
  let transcript;

  before(async () => {
    files = await mkdtemp(join(tmpdir(), 'corvane-workspace-'));
    transcript = join(files, 'tag.txt');
    session = await startSession({ tagsim: ['--serial', '0123456789', '--model', '2', '--state', '3', '--battery', '3712', '--transcript', transcript] });
    page = await session.app.mainPage();
    await selectTag(page, { serial: '0123456789' });
  });
  after(async () => {
    await session?.stop();
    await rm(files, { recursive: true, force: true });
  });

  it('shows the battery, the lock mode and its closed links', async () => {
    await frameShows(page, { volts: ' 3.7V ', freshness: 'fresh', spinning: true, pressed: ['Flight'] }, 'a fresh 3.7 V reading in lock mode');
    const frame = await readFrame(page);
    assert.deepEqual(frame.disabledLinks, ['Data', 'Update']);
    assert.deepEqual(frame.activeLinks, ['Configuration']);
    await clickText(page, 'Data');
    await new Promise((done) => setTimeout(done, 300));
    assert.equal(await path(page), '/manage/config');
  });

  it('says in lock mode why Data, Update, "Save Config" and the name field do not answer, and marks the mode that is on', async () => {
    const locked = () =>
      page.evaluate(() => {
        const save = [...document.querySelectorAll('button')].find((button) => button.textContent.trim() === 'Save Config');
        const name = document.querySelector('#deviceName');
        const shown = (element) => element !== null && element.offsetParent !== null;
        const described = (element) => document.getElementById(element?.getAttribute('aria-describedby') ?? '');
        return {
          save: { disabled: save?.disabled, hint: shown(described(save)) ? described(save).innerText.trim() : null },
          name: { readOnly: name?.readOnly, hint: shown(described(name)) ? described(name).innerText.trim() : null },
          checked: [...document.querySelectorAll('.mode-toggle button')].filter((button) => button.querySelector('[data-icon="check"]')).map((button) => button.innerText.trim()),
        };
      });
    await waitFor(async () => (await locked()).name.readOnly !== undefined, { what: 'the configuration to load' });
    assert.deepEqual(await locked(), {
      save: { disabled: true, hint: 'Switch the tag to Edit to save settings' },
      name: { readOnly: true, hint: 'Switch the tag to Edit to change its name' },
      checked: ['Flight'],
    });

    // A closed link tells why when the pointer is on it, and when the keyboard reaches it.
    const hintOf = (label) =>
      page.evaluate((text) => {
        const link = [...document.querySelectorAll('nav a')].find((element) => element.innerText.trim() === text);
        const hint = document.getElementById(link.getAttribute('aria-describedby'));
        return hint.offsetParent !== null ? hint.innerText.trim() : null;
      }, label);
    assert.equal(await hintOf('Data'), null);
    // The display's own pointer: the window follows it, whatever a scripted pointer says.
    const pointer = await realPointer(session);
    const data = await page.evaluate(() => {
      const box = [...document.querySelectorAll('nav a')].find((element) => element.innerText.trim() === 'Data').getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    });
    await pointer.move(data.x, data.y);
    await waitFor(async () => (await hintOf('Data')) === 'Switch the tag to Edit to see its logs', { what: 'the hint under "Data"' });
    await pointer.move(0, 0);
    await waitFor(async () => (await hintOf('Data')) === null, { what: 'the hint under "Data" to go' });
    await page.evaluate(() => document.querySelector('nav a').focus());
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.innerText.trim()), 'Update');
    assert.equal(await hintOf('Update'), 'Switch the tag to Edit to update its firmware');
    await page.evaluate(() => document.activeElement.blur());
  });

  it('"Flight" while already locked sends nothing', async () => {
    const before = await modeFrames(transcript);
    await clickText(page, 'Flight');
    await new Promise((done) => setTimeout(done, 1500));
    assert.deepEqual(await modeFrames(transcript), before);
  });

  it('"Edit" writes mode 2 and opens the links; "Flight" on the update screen locks and leaves it', async () => {
    await clickText(page, 'Edit');
    await waitForText(page, 'Device set to write mode');
    await frameShows(page, { pressed: ['Edit'], disabledLinks: [] }, 'write mode');
    assert.deepEqual((await modeFrames(transcript)).slice(-1), ['cd 07 01 02']);
    assert.deepEqual(
      await page.evaluate(() => ({
        readOnly: document.querySelector('#deviceName').readOnly,
        hints: [...document.querySelectorAll('[id$="-locked-hint"], [role="tooltip"]')].length,
        checked: [...document.querySelectorAll('.mode-toggle [data-icon="check"]')].map((icon) => icon.closest('button').innerText.trim()),
      })),
      { readOnly: false, hints: 0, checked: ['Edit'] },
    );

    await clickText(page, 'Update');
    await waitFor(async () => (await path(page)) === '/manage/update', { what: 'the update screen' });
    await frameShows(page, { activeLinks: ['Update'] }, 'the Update link active');

    await session.tag.control('set battery 4200');
    await frameShows(page, { volts: ' 4.2V ' }, 'the next reading of 4.2 V');

    await clickText(page, 'Flight');
    await waitForText(page, 'Device set to lock mode');
    await waitFor(async () => (await path(page)) === '/manage/config', { what: 'the move back to the configuration' });
    assert.deepEqual((await modeFrames(transcript)).slice(-1), ['cd 07 01 03']);
  });

  it('turns the freshness icon to a still warning once readings stop, then says the tag is not answering', async () => {
    await session.tag.control('fault silent on');
    try {
      await frameShows(page, { freshness: 'stale', spinning: false }, 'the stale reading');
      assert.equal((await readFrame(page)).volts, ' 4.2V ');
      await waitForText(page, 'The tag is not answering', { timeout: 20000 });
      assert.equal((await readFrame(page)).volts, ' --.-V ');
    } finally {
      await session.tag.control('fault silent off');
    }
    await frameShows(page, { volts: ' 4.2V ', freshness: 'fresh', spinning: true }, 'a fresh reading again');
    assert.ok(!(await page.evaluate(() => document.body.innerText)).includes('The tag is not answering'));
  });

  it('never shows a voltage from a /bat reply cut short: the last reading stays and goes stale', async () => {
    await session.tag.control('set battery 4200');
    await frameShows(page, { volts: ' 4.2V ', freshness: 'fresh' }, 'a fresh 4.2 V reading');
    // Five bytes: the header and two of the level's four.
    await session.tag.control('fault truncate 5');
    await session.tag.control('set battery 3000');
    const shown = new Set();
    try {
      await waitFor(
        async () => {
          const frame = await readFrame(page);
          shown.add(frame.volts);
          return frame.freshness === 'stale' || frame.volts !== ' 4.2V ';
        },
        { what: 'the reading to go stale' },
      );
    } finally {
      await session.tag.control('fault truncate off');
      await session.tag.control('set battery 4200');
    }
    assert.deepEqual([...shown], [' 4.2V ']);
    await frameShows(page, { volts: ' 4.2V ', freshness: 'fresh' }, 'a fresh reading again');
  });

  it('in Flight, going back to Data keeps the configuration', async () => {
    await clickText(page, 'Edit');
    await waitForText(page, 'Device set to write mode');
    await clickText(page, 'Data');
    await waitFor(async () => (await path(page)) === '/manage/data', { what: 'the stored logs' });
    await clickText(page, 'Configuration');
    await waitFor(async () => (await path(page)) === '/manage/config', { what: 'the configuration' });
    await clickText(page, 'Flight');
    await frameShows(page, { pressed: ['Flight'], disabledLinks: ['Data', 'Update'] }, 'lock mode');

    await goBack(page);
    assert.equal(await path(page), '/manage/config');
    await frameShows(page, { activeLinks: ['Configuration'] }, 'the Configuration link active');
  });

  it('Disconnect locks the tag that was selected and returns to the device list', async () => {
    await clickText(page, 'Edit');
    await waitForText(page, 'Device set to write mode');
    await clickText(page, 'Disconnect');
    await waitFor(async () => (await path(page)) === '/', { what: 'the device list' });
    await waitFor(async () => (await modeFrames(transcript)).at(-1) === 'cd 07 01 03', { what: 'the lock frame at the tag' });
    await waitForText(page, 'Select A Device');
  });

  it('going back after Disconnect stays on the device list', async () => {
    await goBack(page);
    assert.equal(await path(page), '/');
    assert.equal(await page.evaluate(() => document.querySelector('.workspace-frame')), null);
    await waitForText(page, 'Select A Device');
  });
});

describe('calls to one tag on a slow line', () => {
  let session;
  let page;
  let files;
  let transcript;

  before(async () => {
    files = await mkdtemp(join(tmpdir(), 'corvane-queue-'));
    transcript = join(files, 'tag.txt');
    session = await startSession({ tagsim: ['--serial', 'SLOW000001', '--model', '2', '--state', '3', '--transcript', transcript] });
    // Slow, but each byte well within the 100 ms of silence that end a reply: with gaps close to it, the
    // simulator's own scheduling on a busy machine would cut replies short, which is a broken line, not a slow one.
    await session.tag.control('fault drip 10');
    page = await session.app.mainPage();
  });
  after(async () => {
    await session?.stop();
    await rm(files, { recursive: true, force: true });
  });

  it('a click while the tag is still identifying itself waits for it and connects', async () => {
    // The card appears while its /whois is still coming in byte by byte; click it at once.
    await page.waitForFunction(
      () => {
        const card = document.querySelector('button.device-card');
        card?.click();
        return card !== null;
      },
      { timeout: 15000 },
    );
    await waitForText(page, 'Handshake successful');
    await waitFor(async () => (await path(page)) === '/manage/config', { what: 'the workspace' });
  });

  it('a Disconnect right after "Edit" still locks the tag', async () => {
    await frameShows(page, { pressed: ['Flight'] }, 'lock mode read from the tag');
    await clickText(page, 'Edit');
    await waitFor(async () => (await modeFrames(transcript)).at(-1) === 'cd 07 01 02', { what: 'the write-mode frame at the tag' });
    await clickText(page, 'Disconnect');
    await waitFor(async () => (await modeFrames(transcript)).at(-1) === 'cd 07 01 03', { what: 'the lock frame at the tag' });
    await selectTag(page, { serial: 'SLOW000001' });
    await frameShows(page, { pressed: ['Flight'] }, 'the tag found in lock mode again');
  });
});

describe('the workspace on a small screen', () => {
  let session;

  before(async () => {
    // A 1366 × 768 laptop: the app opens a window of 60 % × 90 % of the screen, 820 × 691.
    session = await startSession({ tagsim: ['--serial', 'SMALL00001', '--state', '3'], screen: { width: 1366, height: 768 } });
  });
  after(async () => {
    await session?.stop();
  });

  it('keeps every header control inside the window, Disconnect included', async () => {
    const page = await session.app.mainPage();
    await selectTag(page, { serial: 'SMALL00001' });
    await frameShows(page, { pressed: ['Flight'] }, 'the status card');
    const layout = await page.evaluate(() => {
      const disconnect = document.querySelector('.status-card button[aria-label="Disconnect"]');
      const box = disconnect.getBoundingClientRect();
      return { width: innerWidth, height: innerHeight, pageWidth: document.documentElement.scrollWidth, left: box.left, right: box.right };
    });
    assert.deepEqual([layout.width, layout.height], [820, 691], 'the window at 60 % × 90 % of the screen');
    assert.ok(layout.pageWidth <= layout.width, `the page is ${layout.pageWidth} px wide in a window of ${layout.width}`);
    assert.ok(layout.left >= 0 && layout.right <= layout.width, `Disconnect spans ${layout.left}..${layout.right} of ${layout.width}`);
    // The icons that stand without words have names and tooltips: the tag, the battery, its freshness, Disconnect.
    const named = await page.$$eval('.status-card [role="img"], .status-card .button--icon-only', (all) =>
      all.map((element) => [element.getAttribute('aria-label'), element.getAttribute('title')]),
    );
    assert.deepEqual(named.map(([name]) => name.replace(/ is (current|out of date)$/, '')), ['Tag', 'Battery', 'Battery reading', 'Disconnect']);
    assert.ok(named.every(([name, tooltip]) => tooltip === name), JSON.stringify(named));
    await clickText(page, 'Disconnect');
    await waitFor(async () => (await path(page)) === '/', { what: 'the device list' });
  });
});

describe('a tag unplugged on the workspace', () => {
  let session;
  let page;

  before(async () => {
    session = await startSession({ tagsim: ['--name', 'Blue Kite', '--state', '2'] });
    page = await session.app.mainPage();
    await selectTag(page);
  });
  after(async () => {
    await session?.stop();
  });

  it('returns to the device list within seconds, saying which tag was unplugged', async () => {
    await waitFor(() => page.evaluate(() => document.querySelector('[data-status="name"]')?.textContent === 'Blue Kite'), { what: 'the tag name' });
    await session.tag.stop();
    await waitFor(async () => (await path(page)) === '/', { timeout: 10000, what: 'the device list' });
    await waitForText(page, 'Blue Kite was unplugged');
  });
});
