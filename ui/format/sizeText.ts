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

function unitOf(bytes: bigint): { size: bigint; name: string } {
  if (bytes < kilo) return { size: 1n, name: 'bytes' };
  if (bytes < tenMillion) return { size: kilo, name: 'KB' };
  return { size: million, name: 'MB' };
}

function amount(bytes: bigint, unit: bigint): string {
  return unit === 1n ? bytes.toString() : inHundredths(bytes, unit);
}

export function sizeText(bytes: bigint): string {
  const unit = unitOf(bytes);
  return `${amount(bytes, unit.size)} ${unit.name}`;
}

// "3.20 of 12.90 MB": a part of a whole, both in the unit that the whole is shown in.
export function partText(part: bigint, whole: bigint): string {
  const unit = unitOf(whole);
  return `${amount(part, unit.size)} of ${amount(whole, unit.size)} ${unit.name}`;
}
