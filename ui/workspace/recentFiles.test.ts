import { describe, expect, it } from 'vitest';
import { scriptHost } from '../testing/scriptedHost';
import { recentFiles } from './recentFiles';

describe('recentFiles', () => {
  it.each([
    [
      'names the files that have gone and a list that could not be kept',
      async () => ({ files: ['/a/one.csv'], gone: ['/a/two.csv'], problem: 'cannot keep the list of recent files in /c/recent-logs.json: Permission denied' }),
      {
        files: ['/a/one.csv'],
        notes: ['/a/two.csv no longer exists: it was taken off the recent files', 'cannot keep the list of recent files in /c/recent-logs.json: Permission denied'],
      },
    ],
    ['offers nothing and says why when the host cannot answer', () => Promise.reject('no bridge'), { files: [], notes: ['The recent files cannot be shown: no bridge'] }],
  ])('%s', async (_, answer, expected) => {
    const calls = scriptHost(answer);
    expect(await recentFiles()).toEqual(expected);
    expect(calls.map((call) => call.command)).toEqual(['recent_log_files']);
  });
});
