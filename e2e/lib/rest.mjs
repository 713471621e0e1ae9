// The app's screens at rest, reached as a user does, and what the app costs while one is shown.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { processTreeCpuSeconds } from './processes.mjs';
import { clickText } from './screen.mjs';
import { startSession } from './session.mjs';
import { clickVisible } from './userActions.mjs';
import { waitFor } from './wait.mjs';
import { selectTag } from './workspace.mjs';

// Share of one core used by process `pid` and every process below it over the next `seconds`.
export async function cpuShare(pid, seconds) {
  const before = await processTreeCpuSeconds(pid);
  const start = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const used = (await processTreeCpuSeconds(pid)) - before;
  return used / ((performance.now() - start) / 1000);
}

const freshnessIcon = '.battery-freshness';
const emptyListSpinner = '.discovery__title .loading-indicator svg';

// The app has finished starting (what it fetches in the background once the first screen is shown
// is in), and nothing waits or moves on the page but what the screen shows at rest (`turning`, a
// selector): no toast, no busy button, no spinner or loading prompt, no other animation.
const startedMarks = ['corvane:screens-fetched', 'corvane:toast-area-fetched'];

function pageAtRest(page, turning) {
  return page.evaluate(
    (turningSelector, marks) =>
      marks.every((mark) => performance.getEntriesByName(mark, 'mark').length > 0) &&
      document.querySelector('[data-sonner-toast], .loading-prompt, [aria-busy="true"]') === null &&
      [...document.querySelectorAll('.loading-indicator svg')].every((spinner) => spinner.matches(turningSelector)) &&
      document.getAnimations().every((animation) => animation.playState !== 'running' || animation.effect?.target?.matches(turningSelector)),
    turning ?? ':not(*)',
    startedMarks,
  );
}

// Resolves once the element at `selector` is seen turning: drawn at another angle than at first.
export async function seenTurning(page, selector) {
  const angle = () => page.$eval(selector, (element) => getComputedStyle(element).transform);
  const first = await angle();
  await waitFor(async () => (await angle()) !== first, { timeout: 3000, interval: 100, what: `${selector} to turn` });
}

// The workspace's battery reading is fresh: its icon turns.
const readingFresh = (page) => page.evaluate((selector) => document.querySelector(`${selector}.text--success`) !== null, freshnessIcon);

const at = (page, path) => page.evaluate((wanted) => location.pathname === wanted, path);

// A flight-like log, long enough that its charts are drawn from bucket extremes.
const logName = 'resting-flight';
const logRows = Array.from({ length: 20000 }, (_, i) => `${i * 100},${101325 - i},${i % 50},${-(i % 30)},981,${i % 20},0,0,${3700 - (i >> 4)},981,${1200 + i}`);

// Each screen in the order a user walks through them: how to get there from the one before, what
// shows that it has finished loading, and what it keeps turning at rest.
export const restingScreens = [
  {
    name: 'device list',
    enter: async () => {},
    loaded: (page) => page.evaluate(() => [...document.querySelectorAll('button.device-card')].some((card) => card.textContent.includes('S/N:'))),
  },
  {
    name: 'configuration',
    enter: (page) => selectTag(page),
    loaded: async (page) => (await readingFresh(page)) && page.evaluate(() => document.body.innerText.includes('Save Config')),
    turning: freshnessIcon,
  },
  {
    name: 'data',
    enter: (page) => clickVisible(page, 'Data'),
    loaded: async (page) => (await at(page, '/manage/data')) && (await readingFresh(page)) && page.evaluate(() => document.querySelector('button.log-row') !== null),
    turning: freshnessIcon,
  },
  {
    name: 'log viewer',
    enter: async (page) => {
      const row = await page.waitForFunction((name) => [...document.querySelectorAll('button.log-row')].find((element) => element.title === name) ?? null, {}, logName);
      await row.asElement().focus();
      await page.keyboard.press('Enter');
    },
    loaded: async (page) =>
      (await at(page, `/manage/data/${logName}`)) && (await readingFresh(page)) && page.evaluate(() => document.querySelectorAll('.line-chart canvas').length >= 6),
    turning: freshnessIcon,
  },
  {
    name: 'update',
    enter: (page) => clickVisible(page, 'Update'),
    loaded: async (page) => (await at(page, '/manage/update')) && readingFresh(page),
    turning: freshnessIcon,
  },
  {
    name: 'device list, no tag',
    enter: async (page, session) => {
      await clickText(page, 'Disconnect');
      await waitFor(() => at(page, '/'), { what: 'the device list after Disconnect' });
      await session.tag.stop();
    },
    loaded: (page) => page.evaluate(() => document.body.innerText.includes('No Brenwick devices found')),
    turning: emptyListSpinner,
  },
];

// Starts the app with a simulated tag holding one log, walks through `restingScreens`, and calls
// `atRest(screen, session, page)` on each once it has loaded and come to rest.
export async function walkScreensAtRest(atRest, { env } = {}) {
  const logsDir = await mkdtemp(join(tmpdir(), 'corvane-rest-'));
  let session;
  try {
    await writeFile(join(logsDir, logName), logRows.join('\n') + '\n');
    session = await startSession({ tagsim: ['--state', '2', '--logs-dir', logsDir, '--packet-gap-ms', '0'], env });
    const page = await session.app.mainPage();
    for (const screen of restingScreens) {
      await screen.enter(page, session);
      await waitFor(async () => (await screen.loaded(page)) && pageAtRest(page, screen.turning), { timeout: 60000, what: `the ${screen.name} screen at rest` });
      await atRest(screen, session, page);
    }
  } finally {
    await session?.stop();
    await rm(logsDir, { recursive: true, force: true });
  }
}
