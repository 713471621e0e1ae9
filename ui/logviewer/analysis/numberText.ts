// Numbers as the analysis panels show them. A value that does not exist (null,
// NaN, an infinity) shows as a dash, never as "NaN".

export const missing = '—';

const present = (value: number | null | undefined): value is number => typeof value === 'number' && Number.isFinite(value);

/** `value` with `decimals` decimals; a value that rounds to zero shows without a minus sign. */
export function fixed(value: number | null | undefined, decimals: number): string {
  if (!present(value)) return missing;
  const text = value.toFixed(decimals);
  return Number(text) === 0 ? text.replace('-', '') : text;
}

/** `value` with its unit after a space, or the dash alone. */
export function withUnit(value: number | null | undefined, decimals: number, unit: string): string {
  return present(value) ? `${fixed(value, decimals)} ${unit}` : missing;
}

/** Decimal text without the zeros that end its fraction: "2.50" → "2.5", "3.0" → "3". */
export function trimmed(text: string): string {
  return text.includes('.') && !text.includes('e') ? text.replace(/\.?0+$/, '') : text;
}

/**
 * `value` rounded to `digits` significant digits and written without the zeros
 * that would end its fraction, in plain notation (no exponent) for magnitudes
 * from 10⁻⁶ up; smaller ones keep an exponent so they do not read as 0.
 */
export function significant(value: number | null | undefined, digits = 6): string {
  if (!present(value)) return missing;
  if (value === 0) return '0';
  const magnitude = Math.floor(Math.log10(Math.abs(value)));
  if (magnitude < -6) return value.toExponential(digits - 1);
  // toFixed takes at most 100 decimals; magnitudes from −6 need at most digits + 6.
  const text = trimmed(value.toFixed(Math.max(0, digits - 1 - magnitude)));
  return Number(text) === 0 ? '0' : text;
}
