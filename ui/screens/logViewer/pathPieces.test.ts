import { describe, expect, it } from 'vitest';
import { pathPieces } from './pathPieces';

describe('a path cut for wrapping', () => {
  it.each([
    ['/home/ada/flights/first flight.csv', ['/', 'home/', 'ada/', 'flights/', 'first flight.csv']],
    ['C:\\Users\\Ada\\log.csv', ['C:\\', 'Users\\', 'Ada\\', 'log.csv']],
    ['log.csv', ['log.csv']],
    ['/tmp/dir/', ['/', 'tmp/', 'dir/']],
    ['', []],
  ])('%s', (path, pieces) => {
    expect(pathPieces(path)).toEqual(pieces);
    expect(pathPieces(path).join('')).toBe(path);
  });
});
