import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, symlink } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startPluggableSession } from '../lib/pluggable.mjs';
import { bodyText, cardTexts, recordConsole, recordShownTexts, waitForShownText, waitForText } from '../lib/screen.mjs';
import { transcriptLines } from '../lib/transcript.mjs';
import { waitFor } from '../lib/wait.mjs';
import { selectTag } from '../lib/workspace.mjs';

const cardOf = async (page, serial) => (await cardTexts(page)).find((text) => text.includes(serial));

describe('device list', () => {
  let session;
  let page;
  let files;

  before(async () => {
    files = await mkdtemp(join(tmpdir(), 'corvane-discovery-'));
    session = await startPluggableSession({ slots: ['a', 'b', 'c'] });
    page = await session.app.mainPage();
  });
  after(async () => {
    await session?.stop();
    await rm(files, { recursive: true, force: true });
  });

  it('with nothing plugged in says so beside a spinner', async () => {
    await waitForText(page, 'No Brenwick devices found. Plug one in and it will display here');
    const text = await bodyText(page);
    assert.match(text, /Select A Device/);
    assert.match(text, /Can't find the device you're looking for\?/);
    assert.match(text, /Connect the device and then restart it\. Make sure it is in the correct mode and that the cable is connected properly\./);
    assert.equal(await page.$$eval('.discovery__title [role=status]', (spinners) => spinners.length), 1);
  });

  it('names each tag by its model: 2, 7 (unknown) and 0', async () => {
    const console = recordConsole(page);
    await session.plug('a', ['--serial', '0123456789', '--model', '2', '--transcript', join(files, 'a.txt')]);
    await session.plug('b', ['--serial', 'BRAVO00007', '--model', '7', '--transcript', join(files, 'b.txt')]);
    await session.plug('c', ['--serial', 'CHARLIE000', '--model', '0']);
    await waitFor(async () => (await cardTexts(page)).filter((text) => text.includes('S/N:')).length === 3, { what: 'three named cards' });
    assert.deepEqual((await cardTexts(page)).sort(), [
      '??? - S/N: BRAVO00007',
      'NULL - S/N: CHARLIE000',
      'Velmora (RZ20) - S/N: 0123456789',
    ]);
    assert.ok(console.includes('Unknown model number: 7'), console.join('\n'));
    assert.match(await bodyText(page), /Monitoring for new devices will continue in the background\./);
    assert.equal(await page.$$eval('.discovery__title [role=status]', (spinners) => spinners.length), 0);
  });

  it('drops an unplugged tag and leaves the others as they were, without asking them again', async () => {
    const whoisOfB = async () => (await transcriptLines(join(files, 'b.txt'))).filter((line) => line === 'cd 04 00').length;
    assert.equal(await whoisOfB(), 1);
    await session.unplug('a');
    await waitFor(async () => !(await cardOf(page, '0123456789')), { what: 'the unplugged card to go' });
    // Two more listings, then the remaining rows are unchanged and asked nothing new.
    await new Promise((done) => setTimeout(done, 4500));
    assert.deepEqual((await cardTexts(page)).sort(), ['??? - S/N: BRAVO00007', 'NULL - S/N: CHARLIE000']);
    assert.equal(await whoisOfB(), 1);
  });

  it('a tag that does not answer the check is "not available"; a second click works', async () => {
    const tag = await session.plug('a', ['--serial', 'ALPHA00001', '--model', '2']);
    await tag.control('fault ignore 5');
    await waitFor(() => cardOf(page, 'ALPHA00001'), { what: 'the card of the tag plugged in again' });
    // The loading toast lasts only as long as the unanswered check, about a tenth of a second.
    await recordShownTexts(page);
    await page.$$eval('button.device-card', (cards) => cards.find((card) => card.innerText.includes('ALPHA00001')).click());
    await waitForShownText(page, 'Connecting to ALPHA00001...');
    await waitForText(page, 'Device is not available');
    assert.equal(await page.evaluate(() => location.pathname), '/');
    await tag.control('fault ignore off');
    await selectTag(page, { serial: 'ALPHA00001' });
    await waitForText(page, 'Handshake successful');
  });
});

describe('device list under bad input', () => {
  let session;
  let page;
  const others = Array.from({ length: 100 }, (_, i) => `p${String(i).padStart(3, '0')}`);

  before(async () => {
    session = await startPluggableSession({ slots: [...others, 'tag'] });
    page = await session.app.mainPage();
  });
  after(async () => {
    await session?.stop();
  });

  it('with a hundred ports that are no tags and a tag answering junk, the tag can still be picked', async () => {
    for (const slot of others) await symlink('/dev/null', session.paths[slot]);
    const tag = await session.plug('tag', ['--serial', 'JUNK000001', '--model', '2', '--ack', '1b']);
    await waitFor(async () => (await cardTexts(page)).length === 101, { what: '101 cards', timeout: 20000 });
    // The junk answer leaves the tag's card waiting; every card is still clickable.
    await new Promise((done) => setTimeout(done, 1500));
    assert.equal((await cardTexts(page)).filter((text) => text.includes('S/N:')).length, 0);
    await tag.control('fault ack 1a');
    const tagIndex = others.length; // listed in the order of the --extra-port switches
    await page.$$eval('button.device-card', (cards, index) => cards[index].click(), tagIndex);
    await waitForText(page, 'Handshake successful');
    await waitFor(async () => (await page.evaluate(() => location.pathname)) === '/manage/config', { what: 'the workspace' });
  });
});
