import { describe, expect, it } from 'vitest';
import { terminalText } from './terminalText';

describe('tool output as a terminal shows it', () => {
  it.each([
    ['a line without redraws', 'Download done.\n', 'Download done.\n'],
    [
      'a redrawn progress row keeps its last drawing',
      'Download\t[=====     ]  25%\rDownload\t[==========]  50%\rDownload\t[==========] 100%\n',
      'Download\t[==========] 100%\n',
    ],
    ['CR LF ends a line without wiping it', 'Opening DFU capable USB device...\r\n', 'Opening DFU capable USB device...\n'],
    ['a redraw ended by CR LF', 'Erase\t[==  ]  50%\rErase\t[====] 100%\r\n', 'Erase\t[====] 100%\n'],
    ['each line of a multi-line message on its own', 'a\rb\nc\rd', 'b\nd'],
    ['a progress row not yet ended', 'Download\t[=   ]  10%\rDownload\t[==  ]  20%', 'Download\t[==  ]  20%'],
    ['only carriage returns', '\r\r', ''],
  ])('%s', (_name, output, shown) => {
    expect(terminalText(output)).toBe(shown);
  });
});
