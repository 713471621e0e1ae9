import { it } from 'node:test';
import assert from 'node:assert/strict';
import { cpuShare, seenTurning, walkScreensAtRest } from '../lib/rest.mjs';

// Xvfb offers only Mesa's software OpenGL (llvmpipe), as do machines without a usable graphics driver:
// every frame is drawn in software there, so what a screen keeps moving at rest is paid for in CPU.
it('idles quietly on every screen, its battery icon and the empty list spinner turning, drawn through the software scene graph', async (t) => {
  const seconds = 4;
  const shares = [];
  await walkScreensAtRest(
    async (screen, session, page) => {
      if (shares.length === 0) assert.match(session.app.output, /scene graph: software, (OpenGL is a software rasterizer|no OpenGL context)/);
      if (screen.turning) await seenTurning(page, screen.turning);
      shares.push({ screen: screen.name, share: await cpuShare(session.app.pid, seconds) });
      if (screen.turning) await seenTurning(page, screen.turning);
    },
    { env: { QT_LOGGING_RULES: 'corvane.app.debug=true' } },
  );
  // About 2 % each, where a turn redrawn at every display refresh took more than 20 %; the bound
  // leaves room for a loaded machine.
  const figures = shares.map(({ screen, share }) => `${screen} ${(100 * share).toFixed(1)} %`).join(', ');
  t.diagnostic(`CPU as a share of one core at rest: ${figures}`);
  assert.equal(shares.length, 6);
  assert.ok(
    shares.every(({ share }) => share <= 0.05),
    `CPU as a share of one core at rest: ${figures}`,
  );
});
