// Leaving the log viewer while a long log is still arriving stops the read: the
// tag's port is free at once for the screen the user went to.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startSession } from '../lib/session.mjs';
import { selectTag } from '../lib/workspace.mjs';
import { clickVisible } from '../lib/userActions.mjs';
import { waitFor } from '../lib/wait.mjs';

const listReplies = (page) => page.evaluate(() => performance.getEntriesByName('store-list-received').at(-1)?.detail.count ?? 0);
const listShown = (page) =>
  page.evaluate(
    () =>
      location.pathname === '/manage/data' &&
      document.querySelector('button.log-row') !== null &&
      ![...document.querySelectorAll('button')].some((button) => button.textContent.trim() === 'Reload' && button.getAttribute('aria-busy') === 'true'),
  );

describe('leaving a log that is still arriving', () => {
  let session;
  let page;

  before(async () => {
    // 250,000 rows paced 1 ms a packet: the transfer would take minutes.
    session = await startSession({ tagsim: ['--state', '2', '--generate', '1', '--rows', '250000'] });
    page = await session.app.mainPage();
    await selectTag(page);
  });
  after(async () => {
    await session?.stop();
  });

  it('lists the logs again within a second of Back', async () => {
    await clickVisible(page, 'Data');
    await waitFor(() => listShown(page), { what: 'the list of stored logs', timeout: 20000 });
    await page.$eval('button.log-row', (row) => row.click());
    // The tag prepares a long log before it sends; the screen says how much arrived once it does.
    await waitFor(() => page.evaluate(() => /[1-9][\d.]* of [\d.]+ MB/.test(document.body.innerText)), { what: 'the log to be arriving', timeout: 60000 });
    const before = await listReplies(page);
    const clicked = Date.now();
    await clickVisible(page, 'Back');
    await waitFor(async () => (await listReplies(page)) > before && (await listShown(page)), { what: 'the list after Back', timeout: 20000 });
    const elapsed = Date.now() - clicked;
    console.log(`# from Back to the listed logs: ${elapsed} ms`);
    assert.ok(elapsed < 1000, `the list took ${elapsed} ms after Back`);
  });
});
