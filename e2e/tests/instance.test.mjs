import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startSession } from '../lib/session.mjs';
import { launchApp, mainTitle } from '../lib/app.mjs';
import { corvaneBinary } from '../lib/paths.mjs';
import { waitFor } from '../lib/wait.mjs';
import { coverWindow, windowStack } from '../lib/windows.mjs';

const run = promisify(execFile);

// A later start on the same display, as a user would make it from the launcher or a terminal.
async function startAgain(display, args = []) {
  try {
    // The sandbox is off as in launchApp: CI runs as root.
    const env = { ...process.env, DISPLAY: display, QT_QPA_PLATFORM: 'xcb', QTWEBENGINE_DISABLE_SANDBOX: '1' };
    const { stdout, stderr } = await run(corvaneBinary, args, { env, timeout: 30000 });
    return { code: 0, stdout, stderr };
  } catch (error) {
    return { code: error.code, stdout: error.stdout, stderr: error.stderr };
  }
}

async function mainWindowShown(app) {
  await app.mainPage();
  await waitFor(async () => (await app.visibleWindows()).length === 1, { timeout: 30000, what: 'a visible main window' });
}

const above = (stack, upper, lower) => stack.indexOf(upper) !== -1 && stack.indexOf(upper) < stack.indexOf(lower);

describe('one running app per display', () => {
  let session;

  before(async () => {
    session = await startSession();
    await mainWindowShown(session.app);
  });
  after(async () => {
    await session?.stop();
  });

  it('a second start brings the running window to the front and ends with status 0', async () => {
    const cover = coverWindow(session.display.display);
    try {
      await waitFor(async () => above(await windowStack(session.display.display), cover.title, mainTitle), {
        what: 'the other window over the app',
      });
      const second = await startAgain(session.display.display);
      assert.equal(second.code, 0, second.stderr);
      assert.match(second.stdout, /^Corvane already runs on this display: its window was brought to the front\.\n$/);
      await waitFor(async () => above(await windowStack(session.display.display), mainTitle, cover.title), {
        what: 'the app over the other window',
      });
      assert.equal((await session.app.visibleWindows()).length, 1);
      assert.equal(session.app.output.includes('another start asked for the window'), true);
    } finally {
      await cover.close();
    }
  });

  it('a second start with odd arguments says what it did with them', async () => {
    const unknown = await startAgain(session.display.display, ['--frobnicate']);
    assert.equal(unknown.code, 1);
    assert.match(unknown.stderr, /Unknown option 'frobnicate'/);

    const withSwitches = await startAgain(session.display.display, ['--extra-port', '/dev/null']);
    assert.equal(withSwitches.code, 0, withSwitches.stderr);
    assert.match(withSwitches.stdout, /not passed on; add --new-instance/);
    assert.equal((await session.app.visibleWindows()).length, 1);
  });

  it('--new-instance runs a second app beside the first', async () => {
    const second = await launchApp({ display: session.display.display, args: ['--new-instance'] });
    try {
      await waitFor(async () => (await second.visibleWindows()).length === 2, {
        timeout: 30000,
        what: 'two visible main windows',
      });
    } finally {
      await second.close();
    }
  });
});

describe('after a crash', () => {
  it('the next start on that display runs instead of waiting for the crashed one', async () => {
    const session = await startSession({ tagsim: null });
    try {
      await mainWindowShown(session.app);
      await session.app.crash();
      const next = await launchApp({ display: session.display.display });
      try {
        await mainWindowShown(next);
        // It took the crashed app's place: a later start finds it.
        const later = await startAgain(session.display.display);
        assert.equal(later.code, 0, later.stderr);
        assert.match(later.stdout, /already runs on this display/);
      } finally {
        await next.close();
      }
    } finally {
      await session.stop();
    }
  });
});
