// Which rows of a long list of equal-height rows to draw: those that meet the
// viewport, plus a few on either side. The list's top is given in viewport
// coordinates, so any scrolling ancestor (or the window) moves it.

export interface RowWindow {
  readonly start: number; // first row drawn
  readonly end: number; // one past the last row drawn
}

export function rowWindow(listTop: number, viewportHeight: number, rowPitch: number, count: number, overscan = 8): RowWindow {
  if (count <= 0 || rowPitch <= 0) return { start: 0, end: 0 };
  const firstVisible = Math.floor(-listTop / rowPitch);
  const lastVisible = Math.ceil((viewportHeight - listTop) / rowPitch);
  const start = Math.min(count, Math.max(0, firstVisible - overscan));
  const end = Math.min(count, Math.max(start, lastVisible + overscan));
  return { start, end };
}
