import { mkdtemp, rm } from 'node:fs/promises';
import { join } from 'node:path';
import { startDisplay } from './display.mjs';
import { startTagsim } from './tagsim.mjs';
import { launchApp } from './app.mjs';

// An app whose tags can be plugged in and unplugged while it runs: each slot is a
// path the app lists while it exists; plugging starts a tagsim linked there,
// unplugging stops it (which removes the link). The app opens only device paths,
// so the slots live in /dev/shm.
export async function startPluggableSession({ slots, appArgs = [] }) {
  const stoppers = [];
  const tags = new Map();
  const stop = async () => {
    for (const tag of tags.values()) await tag.stop().catch(() => {});
    for (const stopOne of stoppers.reverse()) await stopOne().catch(() => {});
  };
  try {
    const folder = await mkdtemp('/dev/shm/corvane-slots-');
    stoppers.push(() => rm(folder, { recursive: true, force: true }));
    const display = await startDisplay();
    stoppers.push(() => display.stop());
    const paths = Object.fromEntries(slots.map((slot) => [slot, join(folder, slot)]));
    const app = await launchApp({ display: display.display, extraPorts: Object.values(paths), args: appArgs });
    stoppers.push(() => app.close());
    return {
      app,
      folder,
      paths,
      stop,
      async plug(slot, args = []) {
        const tag = await startTagsim([...args, '--link', paths[slot]]);
        tags.set(slot, tag);
        return tag;
      },
      async unplug(slot) {
        await tags.get(slot)?.stop();
        tags.delete(slot);
      },
    };
  } catch (error) {
    await stop();
    throw error;
  }
}
