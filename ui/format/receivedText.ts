// "1.40 MB received": the bytes of a transfer so far, in the units and decimals that sizes are shown in everywhere.
import { sizeText } from './sizeText';

export function receivedText(bytes: number): string {
  return `${sizeText(BigInt(Math.max(0, Math.floor(bytes))))} received`;
}
