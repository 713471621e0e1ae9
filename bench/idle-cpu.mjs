#!/usr/bin/env node
// What the app costs at rest on each of its screens (device list, configuration, data, log
// viewer with a log open, update, and the device list once the tag is gone): CPU time of the
// app and every process below it, and of the X server it draws to, while the screen is shown
// and nothing happens but the battery freshness icon turning (the empty device list's spinner
// on the last one). Peers in the same run: the same walk with Qt Quick left on OpenGL (a
// software rasterizer under Xvfb), and a bare Qt WebEngine window drawn like ours, at rest and
// with a small element turned in the steps our icons take: what the engine itself costs for
// the same change. See bench/README.md.
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { createRequire } from 'node:module';
import { parseArgs } from 'node:util';
import { startDisplay } from '../e2e/lib/display.mjs';
import { buildDir, repoRoot } from '../e2e/lib/paths.mjs';
import { cpuShare, restingScreens, seenTurning, walkScreensAtRest } from '../e2e/lib/rest.mjs';
import { waitFor } from '../e2e/lib/wait.mjs';

// puppeteer-core as the end-to-end tests have it installed.
const { default: puppeteer } = await import(createRequire(resolve(repoRoot, 'e2e/package.json')).resolve('puppeteer-core'));

const { values: options } = parseArgs({ options: { seconds: { type: 'string', default: '5' }, rounds: { type: 'string', default: '2' } } });
const seconds = Number(options.seconds);

// The interval our turning icons step at, read from the UI's source so that the peer takes the same steps.
const stepSource = await readFile(resolve(repoRoot, 'ui/components/steppedTurn.ts'), 'utf8');
const stepMs = Number(/export const turnStepMs = (\d+);/.exec(stepSource)?.[1]);
if (!(stepMs > 0)) throw new Error('bench: no turnStepMs in ui/components/steppedTurn.ts');

// Per screen, the app's share of a core and the X server's, measured over the same seconds.
async function walk(env) {
  const shares = new Map();
  await walkScreensAtRest(
    async (screen, session, page) => {
      if (screen.turning) await seenTurning(page, screen.turning);
      const [app, display] = await Promise.all([cpuShare(session.app.pid, seconds), cpuShare(session.display.pid, seconds)]);
      shares.set(screen.name, { app, display });
    },
    { env },
  );
  return shares;
}

async function freePort() {
  const { createServer } = await import('node:net');
  return new Promise((done, fail) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
    server.on('error', fail);
  });
}

// The bare web view through Qt Quick's software renderer, as the app draws under Xvfb: once its
// page has settled, and again while a 12 px element turns a sixth of a turn every `stepMs`.
async function bareWebView() {
  const display = await startDisplay();
  const port = await freePort();
  const child = spawn(resolve(buildDir, 'webview_peer'), [], {
    stdio: 'ignore',
    env: {
      ...process.env,
      DISPLAY: display.display,
      QT_QPA_PLATFORM: 'xcb',
      QT_QUICK_BACKEND: 'software',
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    },
  });
  let browser;
  try {
    const browserURL = `http://127.0.0.1:${port}`;
    await waitFor(async () => (await fetch(`${browserURL}/json/version`)).ok, { timeout: 30000, what: 'the bare web view' });
    browser = await puppeteer.connect({ browserURL, defaultViewport: null });
    const page = await waitFor(async () => (await browser.pages())[0], { what: 'the bare web view page' });
    await waitFor(() => page.evaluate(() => document.title === 'peer' && document.readyState === 'complete'), { what: 'the peer page' });
    await new Promise((done) => setTimeout(done, 2000));
    const still = await cpuShare(child.pid, seconds);
    await page.evaluate((interval) => {
      const mark = document.createElement('div');
      mark.style.cssText = 'width: 12px; height: 12px; border-top: 2px solid; border-radius: 50%';
      document.body.append(mark);
      let step = 0;
      setInterval(() => {
        step = (step + 1) % 6;
        mark.style.transform = `rotate(${step * 60}deg)`;
      }, interval);
    }, stepMs);
    const [turning, server] = await Promise.all([cpuShare(child.pid, seconds), cpuShare(display.pid, seconds)]);
    return { still, turning, display: server };
  } finally {
    browser?.disconnect();
    const exited = new Promise((done) => child.once('exit', done));
    child.kill('SIGTERM');
    await exited;
    await display.stop();
  }
}

const ours = [];
const openGl = [];
const bare = [];
for (let round = 0; round < Number(options.rounds); round++) {
  ours.push(await walk({}));
  // Any QT_QUICK_BACKEND set in the environment is left alone by the app: "rhi" is Qt's default, OpenGL here.
  openGl.push(await walk({ QT_QUICK_BACKEND: 'rhi' }));
  bare.push(await bareWebView());
}

const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
const percent = (share) => `${(100 * share).toFixed(1)} %`.padStart(8);
const list = (shares) => shares.map(percent).join('');
const row = (title, app, display) => console.log(`  ${title.padEnd(30)}${list(app)}    X ${list(display)}`);
console.log(`At rest, ${seconds} s per screen, ${ours.length} rounds: CPU as a share of one core, the app's process tree (the X server's after "X")`);
for (const { name } of restingScreens) {
  const app = ours.map((walked) => walked.get(name));
  const peer = openGl.map((walked) => walked.get(name));
  console.log(name);
  row('as the app draws', app.map((share) => share.app), app.map((share) => share.display));
  row('peer: Qt Quick on OpenGL', peer.map((share) => share.app), peer.map((share) => share.display));
  console.log(`  ratio, ours / OpenGL peer      ${(mean(app.map((share) => share.app)) / mean(peer.map((share) => share.app))).toFixed(2)}`);
}
console.log(`peer: bare web view, software renderer`);
row('at rest', bare.map((share) => share.still), []);
row(`an element turning every ${stepMs} ms`, bare.map((share) => share.turning), bare.map((share) => share.display));
const workspace = restingScreens.filter((screen) => screen.turning).map((screen) => mean(ours.map((walked) => walked.get(screen.name).app)));
console.log(`ratio, ours (screens with a turning icon, mean) / bare web view turning the same: ${(mean(workspace) / mean(bare.map((share) => share.turning))).toFixed(2)}`);
