import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { contrastRatio, effectiveBackground, parseColour, requiredRatio, textContrast } from '../lib/contrast.mjs';
import { contrastFaults, focusFault, layoutFaults } from '../lib/pageLook.mjs';
import { startWalkSession, walkScreens } from '../lib/screenWalk.mjs';

const close = (actual, expected, what) => assert.ok(Math.abs(actual - expected) < 0.01, `${what}: ${actual} instead of ${expected}`);

describe('contrast math', () => {
  it('reads the colour forms of computed styles, and nothing else', () => {
    assert.deepEqual(parseColour('rgb(55, 66, 250)'), { r: 55, g: 66, b: 250, a: 1 });
    assert.deepEqual(parseColour('rgba(241, 242, 246, 0.12)'), { r: 241, g: 242, b: 246, a: 0.12 });
    assert.deepEqual(parseColour('rgb(1 2 3 / 50%)'), { r: 1, g: 2, b: 3, a: 0.5 });
    assert.equal(parseColour('transparent'), null);
    assert.equal(parseColour('color(srgb 1 0 0)'), null);
  });

  it('gives the ratios WCAG gives', () => {
    const cases = [
      ['rgb(0, 0, 0)', 'rgb(255, 255, 255)', 21],
      ['rgb(255, 255, 255)', 'rgb(255, 255, 255)', 1],
      ['rgb(118, 118, 118)', 'rgb(255, 255, 255)', 4.54],
      // The old active link: the brand colour on the page background.
      ['rgb(55, 66, 250)', 'rgb(47, 53, 66)', 1.94],
    ];
    for (const [first, second, ratio] of cases) {
      close(contrastRatio(parseColour(first), parseColour(second)), ratio, `${first} on ${second}`);
      close(contrastRatio(parseColour(second), parseColour(first)), ratio, `${second} on ${first}`);
    }
  });

  it('sees through transparent backgrounds to the first opaque one and mixes the half-transparent ones', () => {
    assert.deepEqual(effectiveBackground(['rgba(0, 0, 0, 0)', 'rgb(10, 20, 30)', 'rgb(255, 0, 0)']), { r: 10, g: 20, b: 30, a: 1 });
    assert.deepEqual(effectiveBackground(['rgba(255, 255, 255, 0.5)', 'rgb(0, 0, 0)']), { r: 127.5, g: 127.5, b: 127.5, a: 1 });
    assert.deepEqual(effectiveBackground([]), { r: 255, g: 255, b: 255, a: 1 });
  });

  it('fades a text with the opacity it is drawn at', () => {
    const full = textContrast({ colour: 'rgb(255, 255, 255)', backgrounds: ['rgb(0, 0, 0)'] });
    const half = textContrast({ colour: 'rgb(255, 255, 255)', opacity: 0.5, backgrounds: ['rgb(0, 0, 0)'] });
    close(full, 21, 'white on black');
    close(half, contrastRatio(parseColour('rgb(127.5, 127.5, 127.5)'), parseColour('rgb(0, 0, 0)')), 'half white on black');
  });

  it('asks 3:1 of large text only: 24 px, or 18.66 px in bold', () => {
    const cases = [
      [{ fontSize: 16, fontWeight: 800 }, 4.5],
      [{ fontSize: 18.66, fontWeight: 600 }, 4.5],
      [{ fontSize: 18.66, fontWeight: 700 }, 3],
      [{ fontSize: 24, fontWeight: 400 }, 3],
    ];
    for (const [font, ratio] of cases) assert.equal(requiredRatio(font), ratio, JSON.stringify(font));
  });
});

// Moves the focus with Tab through every stop of the screen, from the top, and answers what is
// wrong with the focus each one shows. Stops once the focus comes back round.
async function focusFaults(page) {
  await page.evaluate(() => document.activeElement?.blur());
  const faults = [];
  const visited = [];
  for (let step = 0; step < 60; step++) {
    await page.keyboard.press('Tab');
    const handle = await page.evaluateHandle(() => document.activeElement);
    const again = await Promise.all(visited.map((seen) => page.evaluate((a, b) => a === b, seen, handle)));
    if (again.some(Boolean) || (await page.evaluate((element) => element === document.body, handle))) break;
    visited.push(handle);
    const fault = await focusFault(page);
    if (fault) faults.push(fault);
  }
  await page.evaluate(() => document.activeElement?.blur());
  if (visited.length === 0) faults.push('no Tab stop at all');
  return faults;
}

// A toast is a Tab stop while it shows: Tab from the toast area (where the toaster's own key puts the focus) reaches it.
async function toastFocusFaults(page) {
  if (!(await page.$('[data-sonner-toast]'))) return [];
  await page.evaluate(() => document.querySelector('[data-sonner-toaster]').focus());
  await page.keyboard.press('Tab');
  const onToast = await page.evaluate(() => document.activeElement?.matches('[data-sonner-toast]') ?? false);
  const fault = onToast ? await focusFault(page) : 'Tab does not reach the toast';
  await page.evaluate(() => document.activeElement?.blur());
  return fault ? [fault] : [];
}

// Walks every screen in a window of the given size and keeps what each check finds there.
// With CORVANE_SCREENSHOTS set to a folder, leaves a picture of each screen in it.
function everyScreenAt(screen) {
  describe(`every screen in a window of ${screen.width} × ${screen.height}`, () => {
    let walk;
    const found = { contrast: [], layout: [], focus: [] };
    const shots = process.env.CORVANE_SCREENSHOTS;

    before(async () => {
      walk = await startWalkSession(screen);
      if (shots) await mkdir(shots, { recursive: true });
      await walkScreens(walk.page, async (name) => {
        // Toasts count for contrast while they show; the layout is looked at once they have gone.
        found.contrast.push(...(await contrastFaults(walk.page)).map((fault) => `${name}: ${fault}`));
        found.focus.push(...(await toastFocusFaults(walk.page)).map((fault) => `${name}: ${fault}`));
        await walk.page.waitForFunction(() => document.querySelectorAll('[data-sonner-toast]').length === 0, { timeout: 15000 });
        if (shots) await walk.page.screenshot({ path: join(shots, `${screen.width}x${screen.height} ${name}.png`) });
        found.layout.push(...(await layoutFaults(walk.page)).map((fault) => `${name}: ${fault}`));
        found.focus.push(...(await focusFaults(walk.page)).map((fault) => `${name}: ${fault}`));
      });
    });
    after(async () => {
      await walk?.stop();
    });

    it('reaches WCAG AA contrast with every text', () => {
      assert.deepEqual(found.contrast, []);
    });

    it('lays out without sideways scrolling, overlapping, run-together or cut-off texts', () => {
      assert.deepEqual(found.layout, []);
    });

    it('shows plainly where the keyboard focus is, at every Tab stop', () => {
      assert.deepEqual(found.focus, []);
    });
  });
}

// The window a 1366 × 768 laptop opens, 820 × 691, the smallest the app starts at.
everyScreenAt({ width: 820, height: 691 });
everyScreenAt({ width: 1920, height: 1080 });
