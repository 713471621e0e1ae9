import { fileURLToPath } from 'node:url';
import { dirname, resolve } from 'node:path';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const buildDir = resolve(repoRoot, process.env.CORVANE_BUILD_DIR ?? 'build');
// CORVANE_BINARY runs the tests against another corvane, such as the one a package installed.
export const corvaneBinary = process.env.CORVANE_BINARY ?? resolve(buildDir, 'corvane');
export const tagsimBinary = resolve(buildDir, 'tagsim');
