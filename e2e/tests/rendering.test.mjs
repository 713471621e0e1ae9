import { it } from 'node:test';
import assert from 'node:assert/strict';
import { startSession } from '../lib/session.mjs';
import { processTreeCpuSeconds } from '../lib/processes.mjs';
import { waitFor } from '../lib/wait.mjs';
import { selectTag } from '../lib/workspace.mjs';

const spinningIcons = (page) => page.evaluate(() => document.getAnimations().filter((animation) => animation.playState === 'running').length);

// Xvfb offers only Mesa's software OpenGL (llvmpipe), as do machines without a usable graphics driver.
it('idles quietly while the workspace shows its spinning freshness icon, drawing through the software scene graph', async () => {
  const session = await startSession({ tagsim: ['--state', '2'], env: { QT_LOGGING_RULES: 'corvane.app.debug=true' } });
  try {
    const page = await session.app.mainPage();
    await selectTag(page);
    await waitFor(async () => (await spinningIcons(page)) > 0, { what: 'the freshness icon spinning after a battery reading' });
    assert.match(session.app.output, /scene graph: software, (OpenGL is a software rasterizer|no OpenGL context)/);

    const seconds = 4;
    const before = await processTreeCpuSeconds(session.app.pid);
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const used = (await processTreeCpuSeconds(session.app.pid)) - before;
    assert.ok((await spinningIcons(page)) > 0, 'the icon kept spinning while measured');
    // Drawn through OpenGL on llvmpipe, this took 1.7 cores; through the software scene graph about 0.2.
    assert.ok(used / seconds < 0.75, `the app used ${((100 * used) / seconds).toFixed(0)} % of a core while idle`);
  } finally {
    await session.stop();
  }
});
