// The text of a failure: the host rejects a command with its failure text, our own code throws Errors.
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
