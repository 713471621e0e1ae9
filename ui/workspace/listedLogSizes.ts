// The sizes of the logs as the stored logs screen last listed them, by name, so
// that the log viewer knows how much of a log is still to come while it loads.

let sizes = new Map<string, bigint>();

// Replaces what was known: a list shows the store as it is now.
export function setListedLogSizes(files: Iterable<{ readonly name: string; readonly bytes: bigint }>): void {
  const listed = new Map<string, bigint>();
  for (const file of files) listed.set(file.name, file.bytes);
  sizes = listed;
}

export function listedLogSize(name: string): bigint | null {
  return sizes.get(name) ?? null;
}
