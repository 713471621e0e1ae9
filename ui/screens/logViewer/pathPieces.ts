// A file's path cut after each folder separator, so that a long path wraps between folder
// names (a <wbr> after each piece), never inside a name.
export function pathPieces(path: string): string[] {
  return path.match(/[^/\\]*[/\\]|[^/\\]+$/g) ?? [];
}
