import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSession } from '../lib/session.mjs';
import { selectTag } from '../lib/workspace.mjs';
import { waitFor } from '../lib/wait.mjs';

const cardTexts = (page) => page.$$eval('button.device-card', (cards) => cards.map((card) => card.textContent.trim()));
const bodyText = (page) => page.evaluate(() => document.body.innerText);

describe('picking a tag on the device list', () => {
  let session;
  let page;

  before(async () => {
    session = await startSession({ tagsim: ['--serial', '0123456789', '--model', '2'] });
    page = await session.app.mainPage();
  });
  after(async () => {
    await session?.stop();
  });

  it('shows the tag by model and serial, and a click selects it and opens the workspace', async () => {
    await waitFor(async () => (await cardTexts(page)).includes('Velmora (RZ20) - S/N: 0123456789'), {
      what: 'the card of the tag',
    });
    assert.match(await bodyText(page), /Monitoring for new devices will continue in the background\./);
    await selectTag(page, { serial: '0123456789' });
    await waitFor(async () => (await bodyText(page)).includes('Handshake successful'), { what: 'the success toast' });
    assert.equal(await page.evaluate(() => location.pathname), '/manage/config');
  });
});
