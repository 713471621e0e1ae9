#!/usr/bin/env node
// What the app costs while it shows the workspace and nothing else happens but its
// battery freshness icon spinning: CPU time of the app and every process below it,
// as the app chooses to draw, and, as the peer in the same run, with Qt Quick left
// on OpenGL (on a display whose OpenGL is a software rasterizer, as under Xvfb).
// See bench/README.md.
import { parseArgs } from 'node:util';
import { startSession } from '../e2e/lib/session.mjs';
import { processTreeCpuSeconds } from '../e2e/lib/processes.mjs';
import { waitFor } from '../e2e/lib/wait.mjs';
import { selectTag } from '../e2e/lib/workspace.mjs';

const { values: options } = parseArgs({ options: { seconds: { type: 'string', default: '5' }, rounds: { type: 'string', default: '2' } } });
const seconds = Number(options.seconds);

async function idleCpu(env) {
  const session = await startSession({ tagsim: ['--state', '2'], env });
  try {
    const page = await session.app.mainPage();
    await selectTag(page);
    await waitFor(async () => (await page.evaluate(() => document.getAnimations().length)) > 0, { what: 'the freshness icon spinning' });
    const before = await processTreeCpuSeconds(session.app.pid);
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    return ((await processTreeCpuSeconds(session.app.pid)) - before) / seconds;
  } finally {
    await session.stop();
  }
}

const ours = [];
const peer = [];
for (let round = 0; round < Number(options.rounds); round++) {
  ours.push(await idleCpu({}));
  // Any QT_QUICK_BACKEND set in the environment is left alone by the app: "rhi" is Qt's default, OpenGL here.
  peer.push(await idleCpu({ QT_QUICK_BACKEND: 'rhi' }));
}
const percent = (cores) => `${(100 * cores).toFixed(0)} %`;
console.log(`workspace shown, freshness icon spinning, ${seconds} s per run: CPU as a share of one core`);
console.log(`  as the app draws            ${ours.map(percent).join(', ')}`);
console.log(`  peer: Qt Quick on OpenGL    ${peer.map(percent).join(', ')}`);
const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
console.log(`  ratio, ours / peer          ${(mean(ours) / mean(peer)).toFixed(2)}`);
