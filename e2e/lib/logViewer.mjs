// Helpers for driving the log viewer as a user does.
import { waitFor } from './wait.mjs';

export const bodyText = (page) => page.evaluate(() => document.body.innerText);

// Moves inside the app without a page load, as the app's own links do.
export async function goInApp(page, path) {
  await page.evaluate((target) => {
    history.pushState(null, '', target);
    dispatchEvent(new PopStateEvent('popstate'));
  }, path);
}

// The names of the logs the stored logs screen lists, once its list has loaded.
export async function listedLogs(page) {
  await waitFor(() => page.evaluate(() => document.querySelector('.log-row, .stored-logs p') !== null), { what: 'the list of stored logs' });
  return page.$$eval('button.log-row', (rows) => rows.map((row) => row.title));
}

// Opens a log as a user does: the "Data" page, then the log's row (chosen with
// the keyboard, so that a toast over the row cannot take the click).
// `beforeOpen` runs once the row is listed.
export async function openLog(page, name, { beforeOpen } = {}) {
  await goInApp(page, '/manage/data');
  const row = await page.waitForFunction(
    (wanted) => [...document.querySelectorAll('button.log-row')].find((element) => element.title === wanted) ?? null,
    { timeout: 20000 },
    name,
  );
  await beforeOpen?.();
  await row.asElement().focus();
  await page.keyboard.press('Enter');
  await waitFor(() => page.evaluate((path) => location.pathname === path, `/manage/data/${encodeURIComponent(name)}`), { what: `the viewer of ${name}` });
  // The charts draw the rows while they arrive: the load has ended when they are no longer busy.
  await waitFor(() => page.evaluate(() => !document.body.innerText.includes('Loading Data, Please Wait...') && document.querySelector('.log-viewer__charts[aria-busy="true"]') === null), {
    timeout: 60000,
    what: `the end of loading ${name}`,
  });
  // The flight summary comes in its own time; until it does, the page is still settling.
  await waitFor(() => page.evaluate(() => document.querySelector('.log-viewer__summary-pending') === null), { what: `the flight summary of ${name}` });
}

export function buttonState(page, label) {
  return page.evaluate((text) => {
    const button = [...document.querySelectorAll('button')].find((element) => element.textContent.trim() === text);
    return button ? { disabled: button.disabled, busy: button.getAttribute('aria-busy') === 'true' } : null;
  }, label);
}

export async function clickButton(page, label) {
  const handle = await waitFor(
    () =>
      page.evaluateHandle((text) => {
        const found = [...document.querySelectorAll('button')].find((element) => element.textContent.trim() === text && !element.disabled);
        return found ?? null;
      }, label).then((result) => result.asElement()),
    { what: `an enabled button "${label}"` },
  );
  await waitFor(() => handle.evaluate(isAtRest), { what: `the button "${label}" to come to rest` });
  await handle.click();
}

// A button that is still moving (a dialog flying in) can leave the pointer between
// press and release: the click then lands on whatever came under it. A user clicks a
// button they see standing still, so wait until nothing animates it and its box
// is the same over two frames.
function isAtRest(element) {
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  const animated = () => {
    for (let at = element; at; at = at.parentElement) {
      if (at.getAnimations().some((animation) => animation.playState === 'running')) return true;
    }
    return false;
  };
  return (async () => {
    const before = element.getBoundingClientRect();
    await frame();
    await frame();
    const after = element.getBoundingClientRect();
    return !animated() && before.x === after.x && before.y === after.y && before.width === after.width && before.height === after.height;
  })();
}

export const chartTitles = (page) => page.$$eval('.line-chart .u-title', (titles) => titles.map((title) => title.textContent));

export async function waitForText(page, text, options = {}) {
  await waitFor(async () => (await bodyText(page)).includes(text), { what: `the text "${text}"`, ...options });
}

// The real pointer of the app's X display, for gestures the chart library reads
// from genuine pointer motion (a drag). Coordinates are the page's own.
export async function realPointer(session) {
  const { execFile } = await import('node:child_process');
  const { promisify } = await import('node:util');
  const run = promisify(execFile);
  const env = { ...process.env, DISPLAY: session.display.display };
  const [windowId] = await session.app.visibleWindows();
  const { stdout } = await run('xdotool', ['getwindowgeometry', '--shell', windowId], { env });
  const origin = Object.fromEntries(stdout.trim().split('\n').map((line) => line.split('=')));
  const xdotool = (...args) => run('xdotool', args.map(String), { env });
  const at = (x, y) => [Math.round(Number(origin.X) + x), Math.round(Number(origin.Y) + y)];
  return {
    move: (x, y) => xdotool('mousemove', ...at(x, y)),
    // `shift`: with the Shift key held from before the press until after the release.
    async drag(from, to, y, { shift = false } = {}) {
      if (shift) await xdotool('keydown', 'shift');
      try {
        await xdotool('mousemove', ...at(from, y), 'mousedown', 1);
        for (let step = 1; step <= 5; step++) await xdotool('mousemove', ...at(from + ((to - from) * step) / 5, y));
        await xdotool('mouseup', 1);
      } finally {
        if (shift) await xdotool('keyup', 'shift');
      }
    },
    doubleClick: (x, y) => xdotool('mousemove', ...at(x, y), 'click', '--repeat', 2, '--delay', 80, 1),
    // A key or chord of the display's keyboard, such as "ctrl+v", to the focused window.
    key: (chord) => xdotool('key', chord),
  };
}
