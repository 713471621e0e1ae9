// The UI's layers, bottom to top (see README.md): a module imports only from its
// own layer or the ones below it, and a screen does not reach into another screen.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, normalize } from 'node:path';
import { describe, expect, it } from 'vitest';

const ui = import.meta.dirname;

const layers: readonly (readonly string[])[] = [
  ['host'],
  ['protocol'],
  ['workspace'],
  ['logviewer', 'format'],
  ['components'],
  ['screens'],
  ['frames'],
  ['.'], // App.svelte, main.ts
];

const skipped = new Set(['node_modules', 'dist', 'test-results', 'testing']);

function sourceFiles(dir: string): string[] {
  return readdirSync(join(ui, dir), { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return skipped.has(entry.name) ? [] : sourceFiles(path);
    return /\.(ts|svelte)$/.test(entry.name) && !/\.(test|bench)\.ts$/.test(entry.name) ? [path] : [];
  });
}

function topFolder(path: string): string {
  return path.includes('/') ? path.slice(0, path.indexOf('/')) : '.';
}

function layerOf(path: string): number {
  const layer = layers.findIndex((names) => names.includes(topFolder(path)));
  if (layer < 0) throw new Error(`${path} is in no layer: add its folder to the layers`);
  return layer;
}

// The screen folder a path lies in, if any (ui/screens/<screen>/...).
function screenOf(path: string): string | null {
  const parts = path.split('/');
  return parts[0] === 'screens' && parts.length > 2 ? parts[1] : null;
}

function relativeImports(source: string): string[] {
  const specifiers = [...source.matchAll(/(?:from|import)\s*\(?\s*['"](\.{1,2}\/[^'"]+)['"]/g)].map((match) => match[1]);
  return specifiers;
}

// The protocol client, which only the one path to the tag may call (a flash's reservation is kept there).
const protocolClients = new Set(['protocol/deviceApi', 'protocol/ApiClient']);
const tagPath = 'workspace/tagApi.ts';

function violations(files: readonly string[], read: (path: string) => string): string[] {
  const found: string[] = [];
  for (const file of files) {
    for (const specifier of relativeImports(read(file))) {
      const target = normalize(join(dirname(file), specifier)).replace(/\.(ts|js)$/, '');
      if (target.startsWith('..')) found.push(`${file} imports ${specifier}, outside the UI`);
      else if (protocolClients.has(target) && topFolder(file) !== 'protocol' && file !== tagPath)
        found.push(`${file} calls the tag past ${tagPath}`);
      else if (layerOf(target) > layerOf(file)) found.push(`${file} imports ${target}, from a layer above its own`);
      else if (screenOf(file) && screenOf(target) && screenOf(file) !== screenOf(target))
        found.push(`${file} imports ${target}, from another screen`);
    }
  }
  return found;
}

describe('UI layers', () => {
  it('every module imports only from its own layer or below, no screen from another, and none calls the tag past its one path', () => {
    const files = sourceFiles('.');
    expect(files.length).toBeGreaterThan(50);
    expect(violations(files, (path) => readFileSync(join(ui, path), 'utf8'))).toEqual([]);
  });

  it('catches an import from above, from another screen, from outside, and a call past the one path to the tag', () => {
    const sources: Record<string, string> = {
      'protocol/choosePort.ts': "import { _selectedDevice } from '../workspace/stores';",
      'workspace/stores.ts': "import { choosePort } from '../protocol/choosePort';",
      'screens/config/ConfigScreen.svelte': "<script>import { load } from '../storedLogs/storedLogsPage.svelte';</script>",
      'logviewer/kalman.ts': "const m = await import('../../bench/matrix');",
      'screens/config/configPage.svelte.ts': "import { deviceApi } from '../../protocol/deviceApi';",
      'workspace/tagApi.ts': "import { deviceApi } from '../protocol/deviceApi';",
    };
    expect(violations(Object.keys(sources), (path) => sources[path])).toEqual([
      'protocol/choosePort.ts imports workspace/stores, from a layer above its own',
      'screens/config/ConfigScreen.svelte imports screens/storedLogs/storedLogsPage.svelte, from another screen',
      'logviewer/kalman.ts imports ../../bench/matrix, outside the UI',
      'screens/config/configPage.svelte.ts calls the tag past workspace/tagApi.ts',
    ]);
  });
});

