import { startDisplay } from './display.mjs';
import { startTagsim } from './tagsim.mjs';
import { launchApp } from './app.mjs';

// One running app on its own X display, with a simulated tag listed as a connected device.
// Pass `tagsim: null` for an app with no tag; otherwise `tagsim` holds tagsim's switches.
// `screen` ({ width, height }) sizes the display, and so the window the app opens on it.
export async function startSession({ tagsim = [], resourceDir, appArgs = [], env, screen } = {}) {
  const stoppers = [];
  const stop = async () => {
    for (const stopOne of stoppers.reverse()) await stopOne().catch(() => {});
  };
  try {
    const display = await startDisplay(screen);
    stoppers.push(() => display.stop());
    const tag = tagsim === null ? null : await startTagsim(tagsim);
    if (tag) stoppers.push(() => tag.stop());
    const app = await launchApp({
      display: display.display,
      extraPorts: tag ? [tag.path] : [],
      resourceDir,
      args: appArgs,
      env,
    });
    stoppers.push(() => app.close());
    return { display, tag, app, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
