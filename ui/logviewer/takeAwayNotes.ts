// What a saved picture or report says of what it shows, above its charts: a log
// cut short (in large type), raw or smoothed values, the time span when the
// charts are zoomed, and how two flights were aligned.
import { timeText } from './analysis/statsTable';
import type { TimeWindow } from './chartGroup';
import type { ImageNote } from './chartImage';

export interface ShownState {
  // The viewer's text for a log that arrived incomplete (logArrival.ts), or null.
  incomplete: string | null;
  smoothed: boolean;
  window: TimeWindow;
  // The note of two flights' alignment, or null with one flight.
  alignment: string | null;
}

const incompletePrefix = 'The log arrived incomplete: ';

export function takeAwayNotes({ incomplete, smoothed, window, alignment }: ShownState): ImageNote[] {
  const notes: ImageNote[] = [];
  if (incomplete !== null) {
    const detail = incomplete.startsWith(incompletePrefix) ? incomplete.slice(incompletePrefix.length) : incomplete;
    notes.push({ text: `Incomplete log: ${detail}`, warning: true });
  }
  notes.push({ text: smoothed ? 'Smoothed values' : 'Raw values' });
  if (window) notes.push({ text: `Zoomed in: from ${timeText(window[0])} s to ${timeText(window[1])} s` });
  if (alignment !== null) notes.push({ text: alignment });
  return notes;
}
