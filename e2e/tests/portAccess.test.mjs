import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chmod, chown, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { startDisplay } from '../lib/display.mjs';
import { startTagsim } from '../lib/tagsim.mjs';
import { launchApp } from '../lib/app.mjs';
import { repoRoot } from '../lib/paths.mjs';
import { bodyText, waitForText } from '../lib/screen.mjs';

// The app must meet a port it may not open. Root may open anything, so as root the
// app runs as "nobody"; the terminal's group gets read and write, its owner nothing.
const asRoot = process.getuid() === 0;
const nobody = { uid: 65534, gid: 65534 };
const groupId = (name) => Number(execFileSync('getent', ['group', name], { encoding: 'utf8' }).split(':')[2]);

describe('a tag the user may not open', () => {
  let display;
  let tag;
  let app;
  let home;
  let page;
  let user;
  let group;

  before(async () => {
    display = await startDisplay();
    tag = await startTagsim(['--serial', 'LOCKED0001', '--model', '2']);
    group = asRoot ? 'dialout' : execFileSync('stat', ['-c', '%G', tag.path], { encoding: 'utf8' }).trim();
    user = asRoot ? 'nobody' : execFileSync('id', ['-un'], { encoding: 'utf8' }).trim();
    if (asRoot) await chown(tag.path, 0, groupId(group));
    await chmod(tag.path, 0o060);
    home = await mkdtemp(join(tmpdir(), 'corvane-home-'));
    if (asRoot) await chown(home, nobody.uid, nobody.gid);
    app = await launchApp({
      display: display.display,
      extraPorts: [tag.path],
      runAs: asRoot ? nobody : undefined,
      env: { HOME: home, XDG_RUNTIME_DIR: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache') },
    });
    page = await app.mainPage();
  });
  after(async () => {
    await app?.close();
    await tag?.stop();
    await display?.stop();
    await rm(home, { recursive: true, force: true });
  });

  it('says on the card that permission is missing and how to get it', async () => {
    await waitForText(page, `You do not have permission to open ${tag.path}.`, { timeout: 20000 });
    const text = await bodyText(page);
    assert.ok(
      text.includes(`Install the device rule that comes with Corvane: sudo cp ${join(repoRoot, 'packaging/linux/70-corvane.rules')} /etc/udev/rules.d/`),
      text,
    );
    assert.ok(text.includes(`Or add yourself to the group ${group}: sudo usermod -aG ${group} ${user}, then log out and back in.`), text);
  });

  it('still answers a click with "Device is not available"', async () => {
    await page.$eval('button.device-card', (card) => card.click());
    await waitForText(page, 'Device is not available');
    assert.equal(await page.evaluate(() => location.pathname), '/');
  });
});
