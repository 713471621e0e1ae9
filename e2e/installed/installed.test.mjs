// The app as a package installed it (run by packaging/test-package.sh with CORVANE_BINARY set):
// no build folder, the DFU tools found through the install layout.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession } from '../lib/session.mjs';
import { invokeInPage } from '../lib/app.mjs';
import { chooseInFileDialog } from '../lib/fileDialog.mjs';
import { corvaneBinary } from '../lib/paths.mjs';
import { waitFor } from '../lib/wait.mjs';

describe('the installed app', () => {
  let session;
  let page;
  let files;
  let dialogAnswer;

  before(async () => {
    assert.ok(!corvaneBinary.includes('/build/'), `not an installed binary: ${corvaneBinary}`);
    files = await mkdtemp(join(tmpdir(), 'corvane-installed-'));
    dialogAnswer = join(files, 'dialog-answer');
    session = await startSession({ appArgs: ['--answer-file-dialog', dialogAnswer] });
    page = await session.app.mainPage();
  });
  after(async () => {
    await session?.stop();
    if (files) await rm(files, { recursive: true, force: true });
  });

  it('loads its main page and lists the simulated tag', async () => {
    await waitFor(async () => (await session.app.visibleWindows()).length === 1, { timeout: 30000, what: 'the main window' });
    assert.equal(await page.evaluate(() => document.visibilityState), 'visible');
    const reply = await invokeInPage(page, 'get_usb_devices');
    assert.equal(reply.ok, true, reply.error);
    assert.ok(
      reply.value.some((device) => device.port === session.tag.path),
      `${session.tag.path} not in ${JSON.stringify(reply.value)}`,
    );
  });

  it("runs the system's dfu-suffix through its tool folder", async () => {
    const firmware = join(files, 'firmware.bin');
    await writeFile(firmware, Buffer.alloc(512, 0x5a));
    execFileSync('dfu-suffix', ['-v', '0483', '-p', 'df11', '-a', firmware], { stdio: 'ignore' });
    assert.equal(await chooseInFileDialog(page, dialogAnswer, firmware), firmware);
    assert.deepEqual(await invokeInPage(page, 'validate_firmware', { file: firmware }), { ok: true, value: null });
  });
});
