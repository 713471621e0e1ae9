// Visits every screen of the app as a user does, stopping at each to let a test look at it.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession } from './session.mjs';
import { openLog } from './logViewer.mjs';
import { clickVisible } from './userActions.mjs';
import { waitFor } from './wait.mjs';
import { selectTag } from './workspace.mjs';

const serial = 'VM24WALK01';
const logName = '1700000000000.csv';
const log = Array.from({ length: 400 }, (_, i) => `${i * 1000},${101325 - i},${i % 50},${-(i % 30)},981,${i % 20},0,0,${3700 - i},981,${1200 + i}`).join('\n') + '\n';

// A session with a tag in lock mode that holds one log, on a screen of the given size,
// the app's window filling it (so that the window is exactly that size, whatever size it opens at).
export async function startWalkSession(screen) {
  const logsDir = await mkdtemp(join(tmpdir(), 'corvane-walk-'));
  await writeFile(join(logsDir, logName), log);
  let session;
  try {
    session = await startSession({ tagsim: ['--serial', serial, '--model', '2', '--state', '3', '--logs-dir', logsDir, '--packet-gap-ms', '0'], screen });
    const page = await session.app.mainPage();
    await fillScreen(session, screen);
    await waitFor(() => page.evaluate((size) => innerWidth === size.width && innerHeight === size.height, screen), {
      what: `a window of ${screen.width} × ${screen.height}`,
    });
    return {
      session,
      page,
      async stop() {
        await session.stop();
        await rm(logsDir, { recursive: true, force: true });
      },
    };
  } catch (error) {
    await session?.stop();
    await rm(logsDir, { recursive: true, force: true });
    throw error;
  }
}

async function fillScreen(session, { width, height }) {
  const { execFile } = await import('node:child_process');
  const { promisify } = await import('node:util');
  const env = { ...process.env, DISPLAY: session.display.display };
  const [windowId] = await waitFor(async () => {
    const ids = await session.app.visibleWindows();
    return ids.length > 0 ? ids : null;
  }, { what: 'the main window' });
  await promisify(execFile)('xdotool', ['windowmove', windowId, '0', '0', 'windowsize', windowId, String(width), String(height)], { env });
}

const loadedConfig = (page) =>
  waitFor(() => page.evaluate(() => /Last sync: \S/.test(document.body.innerText) && document.querySelector('#deviceName') !== null), {
    what: 'the configuration to load',
  });

// Calls `look(name)` on each screen in turn: the device list, the configuration in lock and in
// write mode, the stored logs, the log viewer and the firmware update screen.
export async function walkScreens(page, look) {
  await waitFor(() => page.evaluate((wanted) => document.body.innerText.includes(wanted), serial), { what: 'the tag on the device list' });
  await look('device list');

  await selectTag(page, { serial });
  await loadedConfig(page);
  await look('configuration, lock mode');

  await clickVisible(page, 'Edit', 'button');
  await waitFor(() => page.evaluate(() => document.querySelector('nav a[aria-disabled]') === null), { what: 'write mode' });
  await look('configuration, write mode');

  await clickVisible(page, 'Data', 'a');
  await waitFor(() => page.evaluate(() => document.querySelector('button.log-row') !== null), { what: 'the stored logs' });
  await look('stored logs');

  await openLog(page, logName);
  await waitFor(() => page.evaluate(() => document.querySelectorAll('.line-chart canvas').length === 6), { what: 'the charts' });
  await look('log viewer');

  await clickVisible(page, 'Update', 'a');
  await waitFor(() => page.evaluate(() => location.pathname === '/manage/update' && document.querySelector('.terminal') !== null), { what: 'the update screen' });
  await look('firmware update');
}
