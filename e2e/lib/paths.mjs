import { fileURLToPath } from 'node:url';
import { dirname, resolve } from 'node:path';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const buildDir = resolve(repoRoot, process.env.CORVANE_BUILD_DIR ?? 'build');
export const corvaneBinary = resolve(buildDir, 'corvane');
export const tagsimBinary = resolve(buildDir, 'tagsim');
