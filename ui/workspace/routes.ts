// The routes of the UI layer and how a path maps onto them.

export type RouteId =
  | '/'
  | '/manage/config'
  | '/manage/data'
  | '/manage/data/[fileName]'
  | '/manage/update'
  | '/saved/[path]'
  | '/velmora';

export type RouteParams = Record<string, string>;

export type Route =
  | { kind: 'page'; path: string; id: RouteId; params: RouteParams }
  | { kind: 'error'; path: string; status: number; message: string };

export const routeIds: readonly RouteId[] = [
  '/',
  '/manage/config',
  '/manage/data',
  '/manage/data/[fileName]',
  '/manage/update',
  '/saved/[path]',
  '/velmora',
];

function segmentsOf(path: string): string[] {
  return path.split('/').filter((segment) => segment !== '');
}

const routePatterns = routeIds.map((id) => ({ id, segments: segmentsOf(id) }));

function matchSegments(pattern: string[], actual: string[]): RouteParams | null {
  if (pattern.length !== actual.length) return null;
  const params: RouteParams = {};
  for (let i = 0; i < pattern.length; i++) {
    const parameter = /^\[(\w+)\]$/.exec(pattern[i]);
    if (parameter) params[parameter[1]] = decodeURIComponent(actual[i]);
    else if (pattern[i] !== actual[i]) return null;
  }
  return params;
}

// Takes a pathname as the location shows it (still percent-encoded); a trailing
// slash is ignored. Parameters are matched per segment first and decoded after,
// so an encoded "/" inside a file name stays part of that name.
export function matchRoute(path: string): Route {
  const actual = segmentsOf(path);
  for (const pattern of routePatterns) {
    let params: RouteParams | null;
    try {
      params = matchSegments(pattern.segments, actual);
    } catch {
      return { kind: 'error', path, status: 400, message: `Malformed path: ${path}` };
    }
    if (params) return { kind: 'page', path, id: pattern.id, params };
  }
  return { kind: 'error', path, status: 404, message: 'Not Found' };
}
