// A millisecond instant as the screens show it: the local time of day in the
// user's locale format, ", ", then the date in the fixed English short form
// (Mon Dec 14 2026). An instant a Date cannot hold reads "Invalid Date, Invalid Date".
export function timeText(ms: number, locale?: string): string {
  const instant = new Date(ms);
  return `${instant.toLocaleTimeString(locale)}, ${instant.toDateString()}`;
}

// Integer text read leniently: leading white space and a sign are allowed and
// reading stops at the first character that is not a digit. Null when no digit leads.
const leadingInteger = /^\s*([+-]?)(\d+)/;

export function leadingIntegerText(text: string): { negative: boolean; digits: string } | null {
  const match = leadingInteger.exec(text);
  return match ? { negative: match[1] === '-', digits: match[2] } : null;
}
