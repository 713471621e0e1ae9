// A millisecond instant as the screens show it: the local time of day in the
// user's locale format, ", ", then the date in the fixed English short form
// (Mon Dec 14 2026). An instant a Date cannot hold reads "Invalid Date, Invalid Date".
export function timeText(ms: number, locale?: string): string {
  const instant = new Date(ms);
  return `${instant.toLocaleTimeString(locale)}, ${instant.toDateString()}`;
}
