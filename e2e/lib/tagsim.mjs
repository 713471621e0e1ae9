import { spawn } from 'node:child_process';
import { setPriority } from 'node:os';
import { createInterface } from 'node:readline';
import { tagsimBinary } from './paths.mjs';
import { firstLineMatching } from './wait.mjs';

// Starts the simulated tag on a fresh pseudo-terminal. `args` are tagsim's own switches.
export async function startTagsim(args = []) {
  const child = spawn(tagsimBinary, ['--stdin-control', ...args], { stdio: ['pipe', 'pipe', 'pipe'] });
  // A tag has its own processor; the simulator shares ours. Raised above the app and the test load where
  // the system allows, so a busy machine does not pause it for longer than the silence that ends a reply.
  try {
    setPriority(child.pid, -10);
  } catch (error) {
    // Not permitted for this user: the tag runs at the usual priority.
    if (!['EACCES', 'EPERM'].includes(error.info?.code)) {
      child.kill('SIGKILL');
      throw error;
    }
  }
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.once('exit', resolve));

  let path;
  try {
    [, path] = await firstLineMatching(child.stdout, /^PTY (\S+)$/, { what: 'the tagsim terminal path' });
  } catch (error) {
    child.kill('SIGKILL');
    throw new Error(`${error.message}\n${stderr}`);
  }

  // Control answers come back one line each, in order.
  const answers = createInterface({ input: child.stdout });
  const pending = [];
  answers.on('line', (line) => pending.shift()?.(line));

  return {
    path,
    get stderr() {
      return stderr;
    },
    control(command) {
      return new Promise((resolve, reject) => {
        pending.push((line) => (line.startsWith('ok') ? resolve(line) : reject(new Error(`tagsim: ${line}`))));
        child.stdin.write(`${command}\n`);
      });
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exited;
    },
  };
}
