import { describe, expect, it } from 'vitest';
import { logViewerPath } from './logRoute';
import { matchRoute } from './routes';

// The address as the router sees it after the browser has parsed it.
function openedName(path: string): string | undefined {
  const route = matchRoute(new URL(path, 'corvane://app/manage/data').pathname);
  return route.kind === 'page' && route.id === '/manage/data/[fileName]' ? route.params.fileName : undefined;
}

describe('log viewer address', () => {
  it.each(['1700000000000', '1700000000000.csv', 'flight-2_b.log'])('keeps the plain name %j as it is', (name) => {
    expect(logViewerPath(name)).toBe(`/manage/data/${name}`);
  });

  it.each([
    'a/b',
    '../config',
    'x?y=1',
    'x#frag',
    '100%',
    '%41',
    '%2e%2e',
    'back\\slash',
    ' padded ',
    'tab\there',
    'line\nfeed',
    '\u0001\u007f\u00e9\u00ff',
    '...',
    'a;b,c:d@e&f=g+h$',
  ])('opens exactly %j', (name) => {
    expect(openedName(logViewerPath(name)!)).toBe(name);
  });

  it.each(['.', '..'])('gives %j no address, since a URL resolves it away', (name) => {
    expect(logViewerPath(name)).toBeNull();
  });
});
