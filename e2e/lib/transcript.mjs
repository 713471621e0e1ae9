import { readFile } from 'node:fs/promises';

// The request frames a tagsim received (its --transcript file), as lowercase
// space-separated hex lines.
export async function transcriptLines(path) {
  const text = await readFile(path, 'utf8').catch((error) => (error.code === 'ENOENT' ? '' : Promise.reject(error)));
  return text
    .split('\n')
    .map((line) => line.trim().toLowerCase())
    .filter(Boolean);
}
