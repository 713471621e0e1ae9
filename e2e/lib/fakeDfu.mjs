import { mkdtemp, copyFile, writeFile, rm, symlink } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repoRoot } from './paths.mjs';

const fakes = join(repoRoot, 'host', 'firmware', 'tests', 'fakes');

// A --resource-dir with a scripted dfu-util and either the real dfu-suffix or a scripted one.
// Settings go to fake-dfu.env, which the scripts read on every run (see the scripts' headers).
export async function makeDfuResourceDir({ realSuffix = true } = {}) {
  const dir = await mkdtemp(join(tmpdir(), 'corvane-dfu-'));
  await copyFile(join(fakes, 'dfu-util-static'), join(dir, 'dfu-util-static'));
  if (realSuffix) await symlink('/usr/bin/dfu-suffix', join(dir, 'dfu-suffix'));
  else await copyFile(join(fakes, 'dfu-suffix'), join(dir, 'dfu-suffix'));
  return {
    dir,
    async configure(settings) {
      const lines = Object.entries(settings).map(([name, value]) => `${name}=${value}`);
      await writeFile(join(dir, 'fake-dfu.env'), lines.join('\n') + '\n');
      await rm(join(dir, 'list-count'), { force: true });
    },
    remove: () => rm(dir, { recursive: true, force: true }),
  };
}
