import { describe, expect, it } from 'vitest';
import { matchRoute } from './routes';
import { savedLogPath } from './savedLogs';

describe('savedLogPath', () => {
  it.each(['/home/ada/flights/launch 1.csv', 'C:\\Users\\ada\\100% #2?.csv', '/tmp/a/../b.csv'])('leads back to %s', (file) => {
    expect(matchRoute(savedLogPath(file))).toMatchObject({ kind: 'page', id: '/saved/[path]', params: { path: file } });
  });
});
