import { describe, it, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession } from '../lib/session.mjs';
import { invokeInPage } from '../lib/app.mjs';
import { makeDfuResourceDir } from '../lib/fakeDfu.mjs';
import { chooseInFileDialog } from '../lib/fileDialog.mjs';

const connected = 'Device with Vendor ID 0483 and Product ID df11 is connected.';

// Collects dfu-output events in the page, through the same listen() the screens use.
async function recordEvents(page) {
  await page.evaluate(() => {
    window.__dfuEvents = [];
    window.__stopDfu?.();
    window.__stopDfu = window.corvane.listen('dfu-output', (line) => window.__dfuEvents.push(line));
  });
}
const recordedEvents = (page) => page.evaluate(() => window.__dfuEvents);

describe('firmware commands through the bridge', () => {
  let session;
  let page;
  let tools;
  let files;
  let firmware;
  let plainFile;

  before(async () => {
    tools = await makeDfuResourceDir();
    files = await mkdtemp(join(tmpdir(), 'corvane-firmware '));
    firmware = join(files, 'tag firmware.bin');
    plainFile = join(files, 'plain.bin');
    await writeFile(firmware, Buffer.alloc(1024, 0x5a));
    await writeFile(plainFile, Buffer.alloc(1024, 0x5a));
    execFileSync('dfu-suffix', ['-v', '0483', '-p', 'df11', '-a', firmware], { stdio: 'ignore' });
    const dialogAnswer = join(files, 'dialog-answer');
    session = await startSession({ tagsim: null, resourceDir: tools.dir, appArgs: ['--answer-file-dialog', dialogAnswer] });
    page = await session.app.mainPage();
    for (const file of [firmware, plainFile]) assert.equal(await chooseInFileDialog(page, dialogAnswer, file), file);
  });
  after(async () => {
    await session?.stop();
    await tools?.remove();
    if (files) await rm(files, { recursive: true, force: true });
  });
  beforeEach(() => recordEvents(page));

  it('validates a file whose suffix names 0483:df11 with three events', async () => {
    assert.deepEqual(await invokeInPage(page, 'validate_firmware', { file: firmware }), { ok: true, value: null });
    const events = await recordedEvents(page);
    assert.equal(events.length, 3);
    assert.equal(events[0], `Validating selected firmware: ${firmware}`);
    assert.match(events[1], /Product ID:\t0xDF11/);
    assert.equal(events[2], 'Valid firmware found, proceeding to flash.');
  });

  it('hands the tools only a file chosen in the file dialog', async () => {
    const unchosen = join(files, 'never chosen.bin');
    await writeFile(unchosen, Buffer.alloc(1024, 0x5a));
    for (const command of ['validate_firmware', 'flash_firmware']) {
      assert.deepEqual(await invokeInPage(page, command, { file: '/etc/passwd' }), {
        ok: false,
        error: 'Firmware file was not chosen in the file dialog: /etc/passwd',
      });
      assert.deepEqual(await invokeInPage(page, command, { file: unchosen }), {
        ok: false,
        error: `Firmware file was not chosen in the file dialog: ${unchosen}`,
      });
    }
    assert.deepEqual(await recordedEvents(page), [], 'no tool ran, nothing was said to the console');
  });

  it('refuses a file without a suffix with two events', async () => {
    assert.deepEqual(await invokeInPage(page, 'validate_firmware', { file: plainFile }), {
      ok: false,
      error: 'Invalid firmware file',
    });
    assert.deepEqual(await recordedEvents(page), [
      `Validating selected firmware: ${plainFile}`,
      'The DFU Suffix metadata was non-existent or invalid for the selected file.',
    ]);
  });

  it('flashes a present device and forwards every tool line in order', async () => {
    await tools.configure({ FAKE_DFU_APPEAR_AT: 1, FAKE_DFU_DOWNLOAD: 'success' });
    assert.deepEqual(await invokeInPage(page, 'flash_firmware', { file: firmware }), { ok: true, value: null });
    const events = await recordedEvents(page);
    assert.equal(events[0], connected);
    assert.ok(events.includes('Download done.\n'), 'a stdout line keeps its line feed');
    assert.ok(events.includes('stderr: dfu-util: Warning: Invalid DFU suffix signature\n'));
    assert.ok(events.some((line) => line.includes('\r') && line.endsWith('100%\n')), 'progress redraws stay one line');
    assert.equal(events.at(-1), 'DFU flashing completed successfully.');
  });

  it('reports the exit status of a failed download', async () => {
    await tools.configure({ FAKE_DFU_APPEAR_AT: 1, FAKE_DFU_EXIT: 74 });
    const failure = 'dfu-util failed with status: exit code: 74';
    assert.deepEqual(await invokeInPage(page, 'flash_firmware', { file: firmware }), { ok: false, error: failure });
    assert.equal((await recordedEvents(page)).at(-1), failure);
  });

  it('gives up after five checks when no DFU device appears', async () => {
    await tools.configure({ FAKE_DFU_APPEAR_AT: 0 });
    assert.deepEqual(await invokeInPage(page, 'flash_firmware', { file: firmware }), {
      ok: false,
      error: 'Device not found',
    });
    assert.deepEqual(await recordedEvents(page), [
      ...Array(5).fill('Checking for device...'),
      'Device with Vendor ID 0483 and Product ID df11 is not connected after 5 seconds.',
    ]);
  });
});
