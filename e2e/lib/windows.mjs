import { spawn, execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

// Names of the visible top-level windows on `display`, the topmost first.
export async function windowStack(display) {
  const { stdout } = await run('xwininfo', ['-root', '-children'], { env: { ...process.env, DISPLAY: display } });
  const names = [];
  for (const line of stdout.split('\n')) {
    const match = line.match(/^\s+0x[0-9a-f]+ "(.*)": \(/);
    if (match) names.push(match[1]);
  }
  return names;
}

// A window of another program over the whole screen, to see which one comes to the front.
export function coverWindow(display, title = 'cover') {
  const child = spawn('xmessage', ['-name', title, '-title', title, '-geometry', '1920x1080+0+0', title], {
    stdio: 'ignore',
    env: { ...process.env, DISPLAY: display },
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  return {
    title,
    async close() {
      if (child.exitCode === null) child.kill('SIGTERM');
      await exited;
    },
  };
}
