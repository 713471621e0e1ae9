import { describe, expect, it } from 'vitest';
import { hasUnsavedEdits, holdUnsavedEdits } from './unsavedEdits';

describe('unsaved edits', () => {
  it('are held while a shown screen says it has some, and no longer once it is gone', () => {
    let edited = false;
    const leave = holdUnsavedEdits(() => edited);
    const other = holdUnsavedEdits(() => false);
    expect(hasUnsavedEdits()).toBe(false);
    edited = true;
    expect(hasUnsavedEdits()).toBe(true);
    leave();
    expect(hasUnsavedEdits()).toBe(false);
    other();
  });
});
