// The log viewer's address for a stored log. The name is one path segment,
// percent-encoded, so that a name holding "/", "?", "#" or "%" still opens its
// own log; names of letters, digits, "-", "_" and "." keep their plain form.
// "." and ".." have no address: a URL resolves them as dot segments, encoded or not.
export function logViewerPath(name: string): string | null {
  if (name === '.' || name === '..') return null;
  return `/manage/data/${encodeURIComponent(name)}`;
}
