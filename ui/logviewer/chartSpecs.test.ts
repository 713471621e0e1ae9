import { describe, expect, it } from 'vitest';
import { gapsWhereNotFinite } from './chartSpecs';

describe('value columns for the charts', () => {
  it('hands a column that can be drawn over as it is, without a copy', () => {
    const values = new Float64Array([1, 2, 3]);
    expect(gapsWhereNotFinite(values)).toBe(values);
  });

  it('turns NaN and infinite values into gaps', () => {
    expect(gapsWhereNotFinite(new Float64Array([1, NaN, 3, Infinity, -Infinity]))).toEqual([1, null, 3, null, null]);
  });
});
