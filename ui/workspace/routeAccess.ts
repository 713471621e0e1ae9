// Which pages may be shown: the workspace needs a selected tag, and lock mode
// closes the stored logs, the log viewer and the update screen. Applied to every
// route change (links, back and forward, the start) and to every mode change.
import type { Route, RouteId } from './routes';

export const isLocked = (state: number | string): boolean => Number(state) === 3;

const closedInLock: ReadonlySet<RouteId> = new Set(['/manage/data', '/manage/data/[fileName]', '/manage/update']);

export interface WorkspaceAccess {
  deviceSelected: boolean;
  // The mode last read from the tag (`_deviceState`).
  state: number | string;
}

// The path shown instead of `route`, or null when `route` may be shown.
export function refusedRouteTarget(route: Route, access: WorkspaceAccess): string | null {
  if (route.kind !== 'page' || !route.id.startsWith('/manage/')) return null;
  if (!access.deviceSelected) return '/';
  if (isLocked(access.state) && closedInLock.has(route.id)) return '/manage/config';
  return null;
}
