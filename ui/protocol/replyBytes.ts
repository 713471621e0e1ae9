// Reply text to bytes, in one pass with a lookup table, so multi-MiB replies
// decode in linear time without slicing the text into pair strings.

const NOT_HEX = -1;
const digitValue = new Int8Array(128).fill(NOT_HEX);
for (let d = 0; d < 10; d++) digitValue[0x30 + d] = d;
for (let d = 0; d < 6; d++) {
  digitValue[0x41 + d] = 10 + d; // A-F
  digitValue[0x61 + d] = 10 + d; // a-f
}

function digitAt(text: string, index: number): number {
  const code = text.charCodeAt(index);
  return code < 128 ? digitValue[code] : NOT_HEX;
}

// Either letter case is read. A final single digit is one byte of its own (as
// if padded on the left with "0"). Any character that is not a hex digit makes
// the whole text unreadable: null.
export function replyBytes(text: string): Uint8Array | null {
  const bytes = new Uint8Array(Math.ceil(text.length / 2));
  const whole = text.length >> 1;
  for (let i = 0; i < whole; i++) {
    const high = digitAt(text, 2 * i);
    const low = digitAt(text, 2 * i + 1);
    if (high === NOT_HEX || low === NOT_HEX) return null;
    bytes[i] = (high << 4) | low;
  }
  if (text.length % 2 === 1) {
    const last = digitAt(text, text.length - 1);
    if (last === NOT_HEX) return null;
    bytes[whole] = last;
  }
  return bytes;
}
