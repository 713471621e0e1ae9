// A small history router: one store holding the current route, navigation that
// pushes history entries, back/forward through popstate, and in-app link clicks
// handled without a page load.
import { writable, type Readable } from 'svelte/store';
import { matchRoute, type Route } from './routes';

function locationPath(): string {
  return typeof location === 'undefined' ? '/' : location.pathname;
}

const route = writable<Route>(matchRoute(locationPath()));

export const currentRoute: Readable<Route> = { subscribe: route.subscribe };

function show(path: string): void {
  route.set(matchRoute(path));
}

function sameOriginUrl(target: string): URL {
  const url = new URL(target, location.href);
  if (url.origin !== location.origin) throw new Error(`Cannot navigate outside the app: ${target}`);
  return url;
}

// Moves to `path` (a path inside the app, possibly with query or hash) and adds
// a history entry unless the location already is that path.
export function navigate(path: string): void {
  const url = sameOriginUrl(path);
  const target = url.pathname + url.search + url.hash;
  if (target !== location.pathname + location.search + location.hash) {
    history.pushState(null, '', target);
  }
  show(url.pathname);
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

function onPopState(): void {
  show(locationPath());
}

// Starts following the location; the returned function stops it.
export function startRouter(): () => void {
  show(locationPath());
  window.addEventListener('popstate', onPopState);
  document.addEventListener('click', onClick);
  return () => {
    window.removeEventListener('popstate', onPopState);
    document.removeEventListener('click', onClick);
  };
}
