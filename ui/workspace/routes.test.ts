import { describe, expect, it } from 'vitest';
import { matchRoute } from './routes';

describe('route matching', () => {
  it.each([
    ['/', '/', {}],
    ['/manage/config', '/manage/config', {}],
    ['/manage/config/', '/manage/config', {}],
    ['/manage/data', '/manage/data', {}],
    ['/manage/update', '/manage/update', {}],
    ['/velmora', '/velmora', {}],
    ['/manage/data/LOG_0001.TXT', '/manage/data/[fileName]', { fileName: 'LOG_0001.TXT' }],
    ['/manage/data/flight%20one.txt', '/manage/data/[fileName]', { fileName: 'flight one.txt' }],
    ['/manage/data/a%2Fb', '/manage/data/[fileName]', { fileName: 'a/b' }],
  ])('%s shows %s', (path, id, params) => {
    expect(matchRoute(path)).toEqual({ kind: 'page', path, id, params });
  });

  it.each(['/manage', '/nowhere', '/manage/data/a/b', '/manage/configs', '/velmora/x'])('%s is not found (404)', (path) => {
    expect(matchRoute(path)).toEqual({ kind: 'error', path, status: 404, message: 'Not Found' });
  });

  it('answers a malformed encoding with an error page instead of throwing', () => {
    expect(matchRoute('/manage/data/%E0%A4%A')).toMatchObject({ kind: 'error', status: 400 });
  });
});
