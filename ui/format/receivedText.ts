// "1.4 MB received": decimal units, as file sizes are shown elsewhere.
export function receivedText(bytes: number): string {
  if (bytes < 1000) return `${bytes} B received`;
  if (bytes < 1_000_000) return `${Math.floor(bytes / 1000)} kB received`;
  return `${(bytes / 1_000_000).toFixed(1)} MB received`;
}
