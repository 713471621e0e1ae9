// The size of each log as the selected tag's file list last gave it, for the log
// viewer: a log that arrives shorter than its listed size was cut short on the way.
// Sizes belong to the port they were listed on; another tag's list says nothing.

let listed: { port: string; sizes: Map<string, bigint> } | null = null;

export function rememberListedSizes(port: string, files: readonly { name: string; bytes: bigint }[]): void {
  listed = { port, sizes: new Map(files.map((file) => [file.name, file.bytes])) };
}

// Null when the log was not listed on that port (the viewer opened by its address).
export function listedSize(port: string | undefined, name: string): bigint | null {
  if (listed === null || port === undefined || listed.port !== port) return null;
  return listed.sizes.get(name) ?? null;
}

// The tag's configuration file: listed with its logs, but no log.
export const tagConfigFileName = 'config';

// The logs the tag's list gave, in its order, without its configuration file; none when it was not listed on that port.
export function listedNames(port: string | undefined): string[] {
  if (listed === null || port === undefined || listed.port !== port) return [];
  return [...listed.sizes.keys()].filter((name) => name !== tagConfigFileName);
}
