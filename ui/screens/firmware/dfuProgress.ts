// The flashing tool's progress as the host reads it from the tool's redraws, sent beside
// the tool's lines as "dfu-progress" events: {phase, percent}.

export interface DfuProgress {
  // What the tool is doing, as it names it: "Erase", "Download", "Upload".
  phase: string;
  // 0 to 100.
  percent: number;
}

// The progress an event carries, or null when it is not one.
export function progressOf(payload: unknown): DfuProgress | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { phase, percent } = payload as Record<string, unknown>;
  if (typeof phase !== 'string' || phase === '') return null;
  if (typeof percent !== 'number' || !Number.isInteger(percent) || percent < 0 || percent > 100) return null;
  return { phase, percent };
}
