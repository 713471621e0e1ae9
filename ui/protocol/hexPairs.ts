// Hex pairs: one byte as exactly two hexadecimal digits. Requests are written
// as lowercase pairs joined by single spaces.

// The value least significant byte first, in exactly `width` bytes. Negative
// values are written in two's complement. BigInt keeps 64-bit values exact.
export function numberToHexArray(value: number | bigint, width: number): string[] {
  const exact = BigInt(value); // refuses a non-integer number with a RangeError
  const bits = width * 8;
  if (exact < -(1n << BigInt(bits - 1)) || exact >= 1n << BigInt(bits)) {
    throw new RangeError(`${value} does not fit in ${width} byte(s)`);
  }
  const digits = BigInt.asUintN(bits, exact).toString(16).padStart(2 * width, '0');
  const pairs: string[] = [];
  for (let end = digits.length; end > 0; end -= 2) pairs.push(digits.slice(end - 2, end));
  return pairs;
}

// One pair per character. A character above 255 has no one-byte form, so it
// is refused rather than sent as a pair the host would reject or misread.
export function stringToHexArray(text: string): string[] {
  const pairs = new Array<string>(text.length);
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code > 0xff) throw new RangeError(`Invalid character: ${describeCharacter(text, i)}`);
    pairs[i] = code.toString(16).padStart(2, '0');
  }
  return pairs;
}

// Two-character pieces from the start; a final single character is padded on
// the left with "0".
export function splitToHexArray(text: string): string[] {
  const pairs: string[] = [];
  for (let i = 0; i < text.length; i += 2) pairs.push(text.slice(i, i + 2).padStart(2, '0'));
  return pairs;
}

export function convertHexArrayToHexString(pairs: readonly string[]): string {
  return pairs.join(' ');
}

// `"€" (U+20AC)`: the character (a whole code point) and its code, for error messages.
export function describeCharacter(text: string, index: number): string {
  const code = text.codePointAt(index)!;
  return `"${String.fromCodePoint(code)}" (U+${code.toString(16).toUpperCase().padStart(4, '0')})`;
}
