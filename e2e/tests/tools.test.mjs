import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, writeFile, rm, symlink } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession } from '../lib/session.mjs';
import { invokeInPage } from '../lib/app.mjs';
import { chooseInFileDialog } from '../lib/fileDialog.mjs';

// An installed app whose dfu-util package was removed: its tool links point nowhere.
describe('firmware commands without dfu-util', () => {
  let session;
  let page;
  let dir;
  let firmware;
  const gone = (tool) => join(dir, 'removed', tool);

  before(async () => {
    dir = await mkdtemp(join(tmpdir(), 'corvane-no-dfu-'));
    await symlink(gone('dfu-util'), join(dir, 'dfu-util-static'));
    await symlink(gone('dfu-suffix'), join(dir, 'dfu-suffix'));
    firmware = join(dir, 'firmware.bin');
    await writeFile(firmware, Buffer.alloc(256, 0x5a));
    const dialogAnswer = join(dir, 'dialog-answer');
    session = await startSession({ tagsim: null, resourceDir: dir, appArgs: ['--answer-file-dialog', dialogAnswer] });
    page = await session.app.mainPage();
    assert.equal(await chooseInFileDialog(page, dialogAnswer, firmware), firmware);
  });
  after(async () => {
    await session?.stop();
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  it('say which tool is missing and what to install', async () => {
    for (const [command, tool] of [
      ['validate_firmware', 'dfu-suffix'],
      ['flash_firmware', 'dfu-util'],
    ]) {
      assert.deepEqual(await invokeInPage(page, command, { file: firmware }), {
        ok: false,
        error: `failed to resolve resource: ${gone(tool)} not found; install the dfu-util package`,
      });
    }
  });
});
