// What a file dropped on the window does. It opens the log viewer from whichever page is
// shown, so it must neither tear down a running flash nor silently drop unsaved edits.

export type DropAnswer = { kind: 'open' } | { kind: 'ask' } | { kind: 'refuse'; message: string };

export const flashRefusalText = 'A firmware update is running: drop the file again once it has ended';

export function answerDrop({ flashing, unsavedEdits }: { flashing: boolean; unsavedEdits: boolean }): DropAnswer {
  if (flashing) return { kind: 'refuse', message: flashRefusalText };
  return unsavedEdits ? { kind: 'ask' } : { kind: 'open' };
}
