// Byte counts in decimal units, two decimals; kilobytes run up to 10,000,000 bytes.
// BigInt keeps sizes beyond 2^53 exact, and rounding is exact half-up.

const kilo = 1000n;
const tenMillion = 10_000_000n;
const million = 1_000_000n;

function inHundredths(bytes: bigint, unit: bigint): string {
  const hundredths = (bytes * 100n + unit / 2n) / unit;
  const fraction = (hundredths % 100n).toString().padStart(2, '0');
  return `${hundredths / 100n}.${fraction}`;
}

export function sizeText(bytes: bigint): string {
  if (bytes < kilo) return `${bytes} bytes`;
  if (bytes < tenMillion) return `${inHundredths(bytes, kilo)} KB`;
  return `${inHundredths(bytes, million)} MB`;
}
