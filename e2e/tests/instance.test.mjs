import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { chmod, mkdir, mkdtemp, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { startDisplay } from '../lib/display.mjs';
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

// A local socket that answers every start as the running app would, as another user could leave one.
async function impostorAt(path) {
  const server = createServer((client) => {
    client.on('data', () => client.end('raised\n'));
    client.on('error', () => {});
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(path, resolve);
  });
  return { close: () => new Promise((resolve) => server.close(resolve)) };
}

describe('without a runtime folder of its own', () => {
  it('does not let a socket in the shared temporary folder end or block the start', async () => {
    const display = await startDisplay();
    const shared = await mkdtemp(join(tmpdir(), 'corvane-shared-'));
    const impostors = [];
    let app;
    try {
      await chmod(shared, 0o1777);
      const uid = process.getuid();
      const socketName = `corvane-${uid}-xcb-${display.display.replace(/[^A-Za-z0-9._-]/g, '_')}`;
      // The folder Corvane would use there, open to everyone, as if another user had made it first.
      const folder = join(shared, `corvane-${uid}`);
      await mkdir(folder);
      await chmod(folder, 0o777);
      for (const path of [join(shared, socketName), join(folder, socketName)]) impostors.push(await impostorAt(path));

      app = await launchApp({ display: display.display, env: { TMPDIR: shared, XDG_RUNTIME_DIR: '' } });
      await mainWindowShown(app);
      const reason = `not looking for another running Corvane: ${folder} is open to other users (mode 0777, not 0700)`;
      assert.ok(app.output.includes(reason), app.output);
    } finally {
      await app?.close();
      for (const impostor of impostors) await impostor.close();
      await display.stop();
      await rm(shared, { recursive: true, force: true });
    }
  });
});
