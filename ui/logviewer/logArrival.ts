// Whether a log's text arrived whole. The stored logs list gives each log's size:
// a text shorter than that was cut short on the way (the tag was unplugged, the
// line fell silent). Without a size (the viewer opened by its address), a last
// line without its line feed tells the same.
import { sizeText } from '../format/sizeText';

export interface LogArrival {
  readonly whole: boolean;
  readonly received: bigint; // characters of text, one per byte of the log
  readonly expected: bigint | null; // the listed size, when known
}

const lineFeed = '\n';

export function logArrival(text: string, expected: bigint | null): LogArrival {
  const received = BigInt(text.length);
  const whole = expected !== null ? received >= expected : text === '' || text.endsWith(lineFeed);
  return { whole, received, expected };
}

// The text up to and including its last line feed: the lines that arrived whole.
export function wholeLines(text: string): string {
  return text.slice(0, text.lastIndexOf(lineFeed) + 1);
}

export function incompleteText({ received, expected }: LogArrival): string {
  if (expected === null) return `The log arrived incomplete: its last line is cut short (${sizeText(received)} received)`;
  return `The log arrived incomplete: ${sizeText(received)} of ${sizeText(expected)} received`;
}
