import { describe, expect, it } from 'vitest';
import { refusedRouteTarget } from './routeAccess';
import { matchRoute } from './routes';

const refused = (path: string, deviceSelected: boolean, state: number | string) =>
  refusedRouteTarget(matchRoute(path), { deviceSelected, state });

describe('which pages may be shown', () => {
  it.each([
    // No tag: every workspace page sends the user to the device list, whatever the mode.
    ['/manage/config', false, '2', '/'],
    ['/manage/data/1700000000000.csv', false, 0, '/'],
    ['/manage/update', false, '3', '/'],
    // Lock mode closes the stored logs, the log viewer and the update screen, however the path is written.
    ['/manage/data', true, '3', '/manage/config'],
    ['/manage/data/', true, 3, '/manage/config'],
    ['/manage/data/1700000000000.csv', true, '3', '/manage/config'],
    ['/manage/update', true, '3', '/manage/config'],
    ['/manage/update/', true, '3', '/manage/config'],
    // Allowed.
    ['/manage/config', true, '3', null],
    ['/manage/data', true, '2', null],
    ['/manage/update', true, 0, null],
    ['/', false, '3', null],
    ['/velmora', false, 0, null],
    // A saved log is a file, not the tag's: no tag needed, and lock mode does not close it.
    ['/saved/%2Fhome%2Fada%2Fflight.csv', false, 0, null],
    ['/saved/flight.csv', true, '3', null],
    // A page that does not exist shows its error page, also in lock mode.
    ['/manage/update/x', true, '3', null],
  ])('%s with a tag: %s, mode %j → %s', (path, deviceSelected, state, target) => {
    expect(refused(path, deviceSelected, state)).toBe(target);
  });
});
