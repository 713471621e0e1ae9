// A small history router: one store holding the current route, navigation that
// pushes history entries, back/forward through popstate, and in-app link clicks
// handled without a page load. Every route change passes the workspace rules
// (routeAccess.ts): a refused page is never shown, whichever way it was reached.
import { get, writable, type Readable } from 'svelte/store';
import { refusedRouteTarget } from './routeAccess';
import { matchRoute, type Route } from './routes';
import { _deviceState, _selectedDevice } from './stores';

function locationPath(): string {
  return typeof location === 'undefined' ? '/' : location.pathname;
}

const route = writable<Route>(matchRoute(locationPath()));

export const currentRoute: Readable<Route> = { subscribe: route.subscribe };

// The route a move to `path` ends on: its own, or the one the rules send it to instead.
function admitted(path: string): Route {
  const wanted = matchRoute(path);
  const instead = refusedRouteTarget(wanted, { deviceSelected: get(_selectedDevice) !== null, state: get(_deviceState) });
  return instead === null ? wanted : matchRoute(instead);
}

// Shows the location as it stands (after back or forward, at the start, after a mode
// change); a refused one is replaced where it stands, so it stays out of the history.
function followLocation(): void {
  const path = locationPath();
  const shown = admitted(path);
  if (shown.path !== path) history.replaceState(null, '', shown.path);
  route.set(shown);
}

function sameOriginUrl(target: string): URL {
  const url = new URL(target, location.href);
  if (url.origin !== location.origin) throw new Error(`Cannot navigate outside the app: ${target}`);
  return url;
}

// Moves to `path` (a path inside the app, possibly with query or hash), or to where
// the rules send it instead, and adds a history entry unless the location already is that.
export function navigate(path: string): void {
  const url = sameOriginUrl(path);
  const shown = admitted(url.pathname);
  const target = shown.path === url.pathname ? url.pathname + url.search + url.hash : shown.path;
  if (target !== location.pathname + location.search + location.hash) {
    history.pushState(null, '', target);
  }
  route.set(shown);
}

function linkTarget(event: MouseEvent): URL | null {
  if (event.defaultPrevented || event.button !== 0) return null;
  if (event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return null;
  const anchor = (event.target as Element | null)?.closest?.('a[href]');
  if (!(anchor instanceof HTMLAnchorElement)) return null;
  if (anchor.hasAttribute('download') || anchor.relList.contains('external')) return null;
  if (anchor.target && anchor.target !== '_self') return null;
  const url = new URL(anchor.href);
  return url.origin === location.origin ? url : null;
}

function onClick(event: MouseEvent): void {
  const url = linkTarget(event);
  if (!url) return;
  event.preventDefault();
  navigate(url.pathname + url.search + url.hash);
}

// Starts following the location, and the tag's mode (lock mode closes pages that
// may be open); the returned function stops both.
export function startRouter(): () => void {
  followLocation();
  window.addEventListener('popstate', followLocation);
  document.addEventListener('click', onClick);
  // Its first call is the start's own check, already done above.
  let started = false;
  const stopWatchingMode = _deviceState.subscribe(() => {
    if (started) followLocation();
  });
  started = true;
  return () => {
    stopWatchingMode();
    window.removeEventListener('popstate', followLocation);
    document.removeEventListener('click', onClick);
  };
}
