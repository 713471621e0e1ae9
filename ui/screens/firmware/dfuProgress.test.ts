import { describe, expect, it } from 'vitest';
import { parseDfuProgress } from './dfuProgress';

// A progress row as dfu-util 0.11 draws it: "%s\t[%s] %3llu%% %12llu bytes", redrawn after a carriage return.
function row(phase: string, percent: number, bytes: number): string {
  const filled = Math.round((25 * percent) / 100);
  return `\r${phase}\t[${'='.repeat(filled)}${' '.repeat(25 - filled)}] ${String(percent).padStart(3)}% ${String(bytes).padStart(12)} bytes`;
}

describe('parseDfuProgress', () => {
  it.each([
    ['an erase row redrawn up to the end', `${row('Erase   ', 0, 0)}${row('Erase   ', 47, 10240)}${row('Erase   ', 100, 21756)}\n`, { phase: 'Erase', percent: 100 }],
    ['a download row that stopped half way', `${row('Download', 0, 0)}${row('Download', 9, 2048)}${row('Download', 56, 12288)}\n`, { phase: 'Download', percent: 56 }],
    ['a single row without line feed', row('Download', 100, 21756), { phase: 'Download', percent: 100 }],
    ['the test tool download row', 'Download\t[=====              ]  25%\rDownload\t[==========         ]  50%\n', { phase: 'Download', percent: 50 }],
    ['a row followed by the done line in one piece', `${row('Upload', 100, 4096)}\nUpload done.\n`, { phase: 'Upload', percent: 100 }],
  ])('%s', (_name, line, expected) => {
    expect(parseDfuProgress(line)).toEqual(expected);
  });

  it.each([
    ['a plain message', 'Downloading element to address = 0x08000000, size = 21756\n'],
    ['the done line', 'Download done.\n'],
    ['a percentage outside a progress row', 'Battery at 50%\n'],
    ['a progress row on standard error', `stderr: ${row('Download', 50, 1024)}\n`],
    ['a percentage above 100', 'Download\t[=========================] 250%\n'],
    ['the empty line', ''],
  ])('no progress in %s', (_name, line) => {
    expect(parseDfuProgress(line)).toBeNull();
  });
});
