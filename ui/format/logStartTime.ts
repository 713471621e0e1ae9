// A log is named after its start: the part of the name before its first full
// stop holds milliseconds since 1970-01-01T00:00:00Z.
import { timeText } from './timeText';

// Integer text read leniently: leading white space and a sign are allowed and
// reading stops at the first character that is not a digit. Null when no digit leads.
const leadingInteger = /^\s*([+-]?)(\d+)/;

function leadingIntegerText(text: string): { negative: boolean; digits: string } | null {
  const match = leadingInteger.exec(text);
  return match ? { negative: match[1] === '-', digits: match[2] } : null;
}

export function logStartTime(name: string): number {
  const dot = name.indexOf('.');
  const integer = leadingIntegerText(dot < 0 ? name : name.slice(0, dot));
  if (!integer) return NaN;
  const value = Number(integer.digits);
  return integer.negative ? -value : value;
}

export function startTimeText(name: string, locale?: string): string {
  return timeText(logStartTime(name), locale);
}

// A name as the tag gives it, or as the export saves it: the start in milliseconds and ".csv".
const statedStart = /^(\d{1,15})(\.csv)?$/i;

/**
 * The log's start where its name states it, as the report prints it: only a name the tag gave
 * (or the export kept) holds its start; any other name, a renamed file say, starts "Unknown".
 */
export function statedStartText(name: string, locale?: string): string {
  const match = statedStart.exec(name);
  const ms = match ? Number(match[1]) : NaN;
  return Number.isNaN(new Date(ms).getTime()) ? 'Unknown' : timeText(ms, locale);
}
