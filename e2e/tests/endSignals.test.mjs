import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession } from '../lib/session.mjs';
import { makeDfuResourceDir } from '../lib/fakeDfu.mjs';
import { chooseInFileDialog } from '../lib/fileDialog.mjs';
import { waitFor } from '../lib/wait.mjs';

// The session ends (SIGTERM) while a flash runs: the app lets the flash finish, then quits.
describe('a signal that ends the session during a flash', () => {
  let session;
  let tools;
  let files;

  before(async () => {
    tools = await makeDfuResourceDir();
    files = await mkdtemp(join(tmpdir(), 'corvane-signal-'));
  });
  after(async () => {
    await session?.stop();
    await tools?.remove();
    if (files) await rm(files, { recursive: true, force: true });
  });

  it('waits for the flash to end, says why in the log, and then quits', async () => {
    const firmware = join(files, 'firmware.bin');
    await writeFile(firmware, Buffer.alloc(1024, 0x5a));
    execFileSync('dfu-suffix', ['-v', '0483', '-p', 'df11', '-a', firmware], { stdio: 'ignore' });
    const dialogAnswer = join(files, 'dialog-answer');
    session = await startSession({ tagsim: null, resourceDir: tools.dir, appArgs: ['--answer-file-dialog', dialogAnswer] });
    const page = await session.app.mainPage();
    assert.equal(await chooseInFileDialog(page, dialogAnswer, firmware), firmware);
    // The download holds until the test releases it, as a long flash would.
    await tools.configure({ FAKE_DFU_APPEAR_AT: 1, FAKE_DFU_DOWNLOAD: 'hold' });
    page.evaluate((file) => window.corvane.invoke('flash_firmware', { file }), firmware).catch(() => {});
    await waitFor(() => existsSync(join(tools.dir, 'download-argv')), { what: 'the download to start' });

    let ended = null;
    session.app.exited.then((how) => (ended = how));
    process.kill(session.app.pid, 'SIGTERM');
    await waitFor(() => session.app.output.includes('SIGTERM received while work runs that must not be cut short'), {
      what: 'the log to say why the app waits',
    });
    assert.equal(ended, null, 'the app still runs while the flash does');
    assert.ok(!existsSync(join(tools.dir, 'download-done')));

    await writeFile(join(tools.dir, 'release'), '');
    await waitFor(() => ended !== null, { timeout: 20000, what: 'the app to quit once the flash ended' });
    assert.ok(existsSync(join(tools.dir, 'download-done')), 'the tool ran to its end, not killed with the app');
    assert.match(session.app.output, /the work that held the quit has ended: quitting/);
    assert.deepEqual(ended, { code: 0, signal: null });
  });
});
