// Reads the flashing tool's progress from its output lines. The tool redraws one progress
// row ("Download\t[=====     ]  50%        8192 bytes") with carriage returns and ends it with
// a line feed, so one forwarded line may hold many redraws: the last one counts.

export interface DfuProgress {
  // What the tool is doing, as it names it: "Erase", "Download", "Upload".
  phase: string;
  // 0 to 100.
  percent: number;
}

const progressRow = /^\s*([A-Za-z][A-Za-z ]*?)\s*\t\s*\[[^\]]*\]\s*(\d{1,3})%/;

// The progress of the last progress row in `line`, or null when it holds none.
export function parseDfuProgress(line: string): DfuProgress | null {
  // Lines the tool wrote to its standard error never carry progress.
  if (line.startsWith('stderr: ')) return null;
  const redraws = line.split(/[\r\n]/);
  for (let i = redraws.length - 1; i >= 0; i--) {
    const match = progressRow.exec(redraws[i]);
    if (!match) continue;
    const percent = Number(match[2]);
    if (percent > 100) continue;
    return { phase: match[1], percent };
  }
  return null;
}
