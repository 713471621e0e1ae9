import { spawn, execFile } from 'node:child_process';
import { createServer } from 'node:net';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';
import { corvaneBinary } from './paths.mjs';
import { waitFor } from './wait.mjs';

const run = promisify(execFile);
export const mainTitle = 'Corvane - Velmora Edu.';

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// Starts the real corvane on `display` and attaches to its web view over the DevTools protocol.
// `runAs` ({ uid, gid }) starts it as another user, without supplementary groups.
export async function launchApp({ display, extraPorts = [], resourceDir, args = [], env = {}, runAs }) {
  const debugPort = await freePort();
  const argv = [...extraPorts.flatMap((port) => ['--extra-port', port]), ...args];
  if (resourceDir) argv.push('--resource-dir', resourceDir);
  // The app dies with the test process: one left running after a killed test would keep polling its
  // terminal path, which the system soon hands to the next test's simulated tag.
  const child = spawn('setpriv', ['--pdeathsig', 'KILL', corvaneBinary, ...argv], {
    ...(runAs ? { uid: runAs.uid, gid: runAs.gid } : {}),
    stdio: ['ignore', 'pipe', 'pipe'],
    env: {
      ...process.env,
      DISPLAY: display,
      QT_QPA_PLATFORM: 'xcb',
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}`,
      // CI runs as root, where Chromium refuses its sandbox; the app itself never turns it off.
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      ...env,
    },
  });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  child.stderr.on('data', (chunk) => (output += chunk));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));

  const browserURL = `http://127.0.0.1:${debugPort}`;
  await waitFor(
    async () => {
      if (child.exitCode !== null) throw new Error(`corvane exited early:\n${output}`);
      const reply = await fetch(`${browserURL}/json/version`);
      return reply.ok;
    },
    { timeout: 30000, what: 'the DevTools endpoint of corvane' },
  );
  const browser = await puppeteer.connect({ browserURL, defaultViewport: null, protocolTimeout: 30000 });

  async function pageWhere(predicate, what) {
    return waitFor(
      async () => {
        for (const target of browser.targets()) {
          if (target.type() === 'page' && predicate(target.url())) return target.page();
        }
        return null;
      },
      { what },
    );
  }

  const app = {
    browser,
    pid: child.pid,
    get output() {
      return output;
    },
    exited,
    // The main window's page: anything served by the app except the splash page.
    mainPage: () => pageWhere((url) => /^[a-z]+:\/\//.test(url) && !url.includes('splash'), 'the main page'),
    hasSplashPage: () => browser.targets().some((target) => target.type() === 'page' && target.url().includes('splash')),
    async visibleWindows(title = mainTitle) {
      try {
        const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title.replace(/[.]/g, '\\.')}$`], {
          env: { ...process.env, DISPLAY: display },
        });
        return stdout.trim().split('\n').filter(Boolean);
      } catch {
        return []; // xdotool exits 1 when nothing matches
      }
    },
    // Ends the app the way a crash would: nothing of it cleans up.
    async crash() {
      browser.disconnect();
      child.kill('SIGKILL');
      await exited;
    },
    async close() {
      browser.disconnect();
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    },
  };
  return app;
}

// Runs window.corvane.invoke in the page; answers {ok, value} or {ok: false, error}.
export function invokeInPage(page, command, args) {
  return page.evaluate(
    async (name, commandArgs) => {
      try {
        return { ok: true, value: await window.corvane.invoke(name, commandArgs) };
      } catch (error) {
        return { ok: false, error: typeof error === 'string' ? error : String(error?.message ?? error) };
      }
    },
    command,
    args ?? {},
  );
}
