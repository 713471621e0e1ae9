import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSession } from '../lib/session.mjs';
import { invokeInPage } from '../lib/app.mjs';
import { waitFor } from '../lib/wait.mjs';

describe('host start-up and command bridge', () => {
  let session;
  let page;

  before(async () => {
    session = await startSession();
    page = await session.app.mainPage();
    // The device list asks the tag who it is once; the raw calls below wait until it has,
    // since the port opens for one caller at a time.
    await waitFor(() => page.evaluate(() => document.querySelector('button.device-card')?.textContent.includes('S/N:')), {
      what: 'the device list to identify the tag',
    });
  });
  after(async () => {
    await session?.stop();
  });

  it('closes the splash window and shows the main window', async () => {
    await waitFor(() => !session.app.hasSplashPage(), { what: 'the splash page to close' });
    await waitFor(async () => (await session.app.visibleWindows()).length === 1, { what: 'a visible main window' });
    assert.equal(await page.evaluate(() => document.visibilityState), 'visible');
  });

  it('keeps the main window shown when close_splashscreen is called again', async () => {
    assert.deepEqual(await invokeInPage(page, 'close_splashscreen'), { ok: true, value: null });
    assert.equal((await session.app.visibleWindows()).length, 1);
  });

  it('lists the simulated tag among the USB devices', async () => {
    const reply = await invokeInPage(page, 'get_usb_devices');
    assert.equal(reply.ok, true, reply.error);
    assert.deepEqual(
      reply.value.filter((device) => device.port === session.tag.path),
      [{ vid: 44784, pid: 0, port: session.tag.path }],
    );
    assert.deepEqual(Object.keys(reply.value[0]), ['vid', 'pid', 'port']);
  });

  it("returns the tag's acknowledgement to a liveness check", async () => {
    const reply = await invokeInPage(page, 'write_data', { port: session.tag.path, timeout: 100, data: 'cd 05 00' });
    assert.deepEqual(reply, { ok: true, value: 'CD1A00' });
  });

  it('rejects malformed hex without touching the port', async () => {
    const reply = await invokeInPage(page, 'write_data', { port: session.tag.path, timeout: 100, data: 'cd 0x05 00' });
    assert.deepEqual(reply, { ok: false, error: 'Failed to convert hex string to bytes' });
  });

  it('rejects a command name that differs only in letter case', async () => {
    assert.deepEqual(await invokeInPage(page, 'Write_Data', {}), { ok: false, error: 'command Write_Data not found' });
  });

  it('rejects a mistyped argument before the command runs, naming it', async () => {
    for (const timeout of ['100', -1, 2.5, undefined]) {
      const reply = await invokeInPage(page, 'write_data', { port: session.tag.path, timeout, data: 'cd 05 00' });
      assert.equal(reply.ok, false, `timeout ${timeout} was accepted`);
      assert.match(reply.error, /\btimeout\b/);
    }
  });

  it('stops a long read when the page cancels it, and frees the port for the next call', async () => {
    const outcome = await page.evaluate(async (port) => {
      const id = 'e2e-long-read';
      const firstBytes = new Promise((resolve) => {
        const stop = window.corvane.listen('write-data-progress', (payload) => {
          if (payload?.progressId !== id) return;
          stop();
          resolve();
        });
      });
      // The tag answers at once; without a cancel the host would wait out 10 s of silence.
      const read = window.corvane
        .invoke('write_data', { port, timeout: 10000, data: 'cd 05 00', progressId: id, cancelId: id })
        .then(
          (value) => ({ ok: true, value }),
          (error) => ({ ok: false, error: String(error) }),
        );
      await firstBytes;
      const cancelledAt = performance.now();
      const stopped = await window.corvane.invoke('cancel_write', { cancelId: id });
      const result = await read;
      return { stopped, result, elapsed: performance.now() - cancelledAt };
    }, session.tag.path);
    assert.deepEqual(outcome.result, { ok: false, error: 'Cancelled' });
    assert.equal(outcome.stopped, true);
    // The host's own bound (100 ms) is measured by its unit test; here two bridge round trips on a busy machine come on top.
    assert.ok(outcome.elapsed < 1000, `the read ended ${Math.round(outcome.elapsed)} ms after the cancel`);
    const next = await invokeInPage(page, 'write_data', { port: session.tag.path, timeout: 100, data: 'cd 05 00' });
    assert.deepEqual(next, { ok: true, value: 'CD1A00' });
  });

  it('fails with the serial facility\'s text for a port that does not exist', async () => {
    const reply = await invokeInPage(page, 'write_data', { port: '/dev/ttyACM-missing', timeout: 100, data: 'cd 05 00' });
    assert.equal(reply.ok, false);
    assert.ok(reply.error.length > 0);
  });
});
