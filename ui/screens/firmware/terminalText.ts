// What a terminal shows of a tool's output: a carriage return moves back to the start of
// the line, so of each line only the text after its last carriage return stays in view.
// dfu-util redraws its progress row that way ("Download\t[==   ]  25%\rDownload\t[==== ]  50%\r…").

function lastRedraw(line: string): string {
  // Carriage returns that end a line (as in CR LF) move back over nothing.
  let end = line.length;
  while (end > 0 && line.charCodeAt(end - 1) === 13) end--;
  const start = line.lastIndexOf('\r', end - 1) + 1;
  return line.slice(start, end);
}

export function terminalText(output: string): string {
  if (!output.includes('\r')) return output;
  return output.split('\n').map(lastRedraw).join('\n');
}
