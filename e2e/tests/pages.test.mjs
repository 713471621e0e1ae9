import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSession } from '../lib/session.mjs';
import { waitFor } from '../lib/wait.mjs';

describe('embedded pages in the main window', () => {
  let session;
  let page;
  let origin;

  before(async () => {
    session = await startSession({ tagsim: null });
    page = await session.app.mainPage();
    // URL() gives custom schemes a null origin, so cut it from the address instead.
    origin = page.url().match(/^[a-z]+:\/\/[^/]+/)[0];
  });
  after(async () => {
    await session?.stop();
  });

  it('sends the user to the device list from any route when no device is selected', async () => {
    for (const route of ['/manage/config', '/manage/data/1700000000000', '/no/such/page']) {
      const messages = [];
      const onConsole = (message) => messages.push(message.text());
      page.on('console', onConsole);
      await page.goto(`${origin}${route}`);
      await waitFor(() => page.evaluate(() => location.pathname === '/'), { what: `the move from ${route} to /` });
      page.off('console', onConsole);
      assert.ok(messages.includes('no device selected...'), `no console line on ${route}: ${messages}`);
    }
  });

  it('serves every page with a Content-Security-Policy first in its head', async () => {
    const policy = await page.evaluate(() => {
      const first = document.head.firstElementChild;
      return first?.getAttribute('http-equiv') === 'Content-Security-Policy' ? first.getAttribute('content') : null;
    });
    assert.match(policy ?? '', /default-src 'self'/);
    assert.match(policy, /script-src 'self'/);
  });

  it('serves the font and refuses inline scripts', async () => {
    await page.evaluate(() => document.fonts.load('16px Manrope'));
    assert.equal(await page.evaluate(() => [...document.fonts].some((face) => face.family.includes('Manrope') && face.status === 'loaded')), true);
    const ran = await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true';
      document.body.append(script);
      return window.__inlineRan === true;
    });
    assert.equal(ran, false);
  });

  it('never leaves the app origin', async () => {
    const before = page.url();
    await page.evaluate(() => {
      location.href = 'https://example.org/';
    });
    // Once the host has decided, the page is still the one it was.
    await waitFor(() => session.app.output.includes('refused navigation to https://example.org/'), { what: 'the refusal' });
    assert.equal(page.url(), before);
    assert.equal(await page.evaluate(() => location.href), before);
  });
});
