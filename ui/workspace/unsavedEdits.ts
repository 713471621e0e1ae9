// Edits a screen holds that are not saved yet. A screen says here, while it is shown, whether
// it holds some, so that a way out of it that the screen did not offer (a file dropped on the
// window, which opens the log viewer from any page) asks before the edits are lost.
const screens = new Set<() => boolean>();

// `pending` answers whether the screen holds unsaved edits now; the answer stops asking it.
export function holdUnsavedEdits(pending: () => boolean): () => void {
  screens.add(pending);
  return () => screens.delete(pending);
}

export function hasUnsavedEdits(): boolean {
  for (const pending of screens) if (pending()) return true;
  return false;
}
