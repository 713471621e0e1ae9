import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { useBackend } from '../../host/backend';
import { _selectedDevice } from '../../workspace/stores';
import { interrupts } from '../../workspace/interrupts';
import { emitHostEvent, hostListenerCount, scriptHost, type HostCall } from '../../testing/scriptedHost';
import { FirmwareUpdatePage, bannerLines, confirmedSuccessLine, flashedToast, forcedSuccessLine, pageForVisit } from './firmwareUpdatePage';
import { runningFlash } from './flashLock';

const toastSpy = vi.hoisted(() => ({ pending: vi.fn(() => 'flash-toast'), settle: vi.fn() }));
vi.mock('../../components/toasts', () => ({ ...toastSpy, loading: vi.fn(), success: vi.fn(), error: vi.fn(), dismiss: vi.fn() }));

const file = '/home/user/fw/velmora 3.bin';
const stateFrame = 'cd 07 01 02';
const dfuFrame = 'cd 11 00';

// The host's lines for a valid file and for one without a suffix, as validate_firmware emits them.
const validationLines = [`Validating selected firmware: ${file}`, 'BCD DFU:\t0x0100', 'Valid firmware found, proceeding to flash.'];
const invalidLines = [
  `Validating selected firmware: ${file}`,
  'The DFU Suffix metadata was non-existent or invalid for the selected file.',
];
const flashLines = [
  'Device with Vendor ID 0483 and Product ID df11 is connected.',
  'Download\t[=====              ]  25%\rDownload\t[===================] 100%\n',
  'DFU flashing completed successfully.',
];
// The console shows the progress row's last drawing only.
const flashLinesShown = [flashLines[0], 'Download\t[===================] 100%\n', flashLines[2]];

interface Script {
  valid?: boolean;
  stateReply?: string;
  dfuReply?: string;
  dfuFailure?: string;
  flashFailure?: string;
}

// A host that answers like ours: events first, then the command's result.
function host(script: Script = {}): HostCall[] {
  const { valid = true, stateReply = '001A00', dfuReply = '001A00', dfuFailure, flashFailure } = script;
  return scriptHost(async ({ command, args }) => {
    switch (command) {
      case 'validate_firmware':
        if (typeof args.file !== 'string') throw 'Invalid type for argument file: expected a text';
        for (const line of valid ? validationLines : invalidLines) emitHostEvent('dfu-output', line);
        if (!valid) throw 'Invalid firmware file';
        return null;
      case 'write_data':
        if (args.data === dfuFrame && dfuFailure) throw dfuFailure;
        return args.data === stateFrame ? stateReply : args.data === dfuFrame ? dfuReply : '';
      case 'flash_firmware':
        if (flashFailure) {
          emitHostEvent('dfu-output', flashFailure);
          throw flashFailure;
        }
        emitHostEvent('dfu-output', flashLines[0]);
        // The host reads the redraws as they come, before the line that holds them is whole.
        emitHostEvent('dfu-progress', { phase: 'Download', percent: 25 });
        emitHostEvent('dfu-progress', { phase: 'Download', percent: 100 });
        for (const line of flashLines.slice(1)) emitHostEvent('dfu-output', line);
        return null;
      default:
        throw `command ${command} not found`;
    }
  });
}

function shownPage(selected: string | null = file): FirmwareUpdatePage {
  const page = new FirmwareUpdatePage();
  page.listenToHost();
  page.selectedFile.set(selected);
  return page;
}

// The lines after the banner, as "level message".
function added(page: FirmwareUpdatePage): string[] {
  return page.lines.slice(bannerLines.length).map((line) => `${line.level} ${line.message}`);
}

const info = (lines: string[]) => lines.map((line) => `info ${line}`);

beforeEach(() => {
  _selectedDevice.set({ vid: 0xaef0, pid: 0, port: 'COM5' });
  interrupts.release('getBattery');
  interrupts.hold('gettingBattery');
  toastSpy.pending.mockClear();
  toastSpy.settle.mockClear();
});

afterEach(() => {
  // A visit for the test's tag takes the page its flash left behind, as the screen would: the next test starts afresh.
  pageForVisit();
  _selectedDevice.set(null);
});

describe('the page when entered', () => {
  it('shows exactly the three warning banner lines', () => {
    const page = new FirmwareUpdatePage();
    expect(page.lines).toEqual([
      { level: 'warning', message: '='.repeat(46) },
      { level: 'warning', message: 'Select a firmware file to flash your device' },
      { level: 'warning', message: '='.repeat(46) },
    ]);
  });

  it('appends host output as info lines while listening, and nothing once it stops', () => {
    host();
    const page = new FirmwareUpdatePage();
    const stop = page.listenToHost();
    emitHostEvent('dfu-output', 'first\n');
    emitHostEvent('dfu-output', 'stderr: second\n');
    stop();
    emitHostEvent('dfu-output', 'after leaving');
    expect(added(page)).toEqual(['info first\n', 'info stderr: second\n']);
    expect(hostListenerCount('dfu-output')).toBe(0);
  });

  it('says so in the console when the host bridge is missing', () => {
    useBackend(undefined);
    const page = new FirmwareUpdatePage();
    page.listenToHost()();
    expect(added(page)).toEqual(["error Could not receive the host's output: The host bridge is not available"]);
  });
});

describe('selecting a file', () => {
  it('asks for one .bin file and shows the chosen path', async () => {
    const asked: unknown[] = [];
    scriptHost(async () => null, { openFileDialog: async (options) => (asked.push(options), file) });
    const page = new FirmwareUpdatePage();
    await page.selectFile();
    expect(asked).toEqual([{ filters: [{ name: 'Firmware Files', extensions: ['bin'] }] }]);
    expect(get(page.selectedFile)).toBe(file);
    expect(added(page)).toEqual([`info Selected firmware file: ${file}`]);
  });

  it('forgets an earlier selection when the dialog is cancelled, so a confirmed flash sends nothing', async () => {
    let answer: string | null = file;
    const calls = scriptHost(async () => null, { openFileDialog: async () => answer });
    const page = new FirmwareUpdatePage();
    await page.selectFile();
    answer = null;
    await page.selectFile();
    await page.flashConfirmed();
    expect(added(page)).toEqual([
      `info Selected firmware file: ${file}`,
      'error Could not select file',
      'error No firmware file selected',
    ]);
    expect(calls).toEqual([]);
  });

  it('reports a dialog the host could not open', async () => {
    scriptHost(async () => null, { openFileDialog: () => Promise.reject('file dialog filters must be a list') });
    const page = new FirmwareUpdatePage();
    await page.selectFile();
    expect(get(page.selectedFile)).toBeNull();
    expect(added(page)).toEqual(['error Could not select file: file dialog filters must be a list']);
  });
});

describe('the confirmed flow', () => {
  const begin = ['info Begin firmware update', 'info Checking device state...'];
  // The console up to each step of the flow, each extending the one before.
  const validated = [...begin, ...info(validationLines), 'info Validation Complete', 'info Setting device to enable modification'];
  const askedForDfu = [...validated, 'info Device state set', 'info Putting device to DFU mode'];
  const inDfu = [...askedForDfu, 'info DFU mode set'];

  it.each([
    {
      name: 'success',
      script: {},
      lines: [...inDfu, ...info(flashLinesShown), `warning ${confirmedSuccessLine}`],
      frames: [stateFrame, dfuFrame],
      commands: ['validate_firmware', 'write_data', 'write_data', 'flash_firmware'],
      outcome: ['success', flashedToast],
    },
    {
      name: 'validation failure',
      script: { valid: false },
      lines: [...begin, ...info(invalidLines), 'error Failed to flash firmware: Invalid firmware file'],
      frames: [],
      commands: ['validate_firmware'],
      outcome: null,
    },
    {
      name: '/state failure',
      script: { stateReply: '001500' },
      lines: [...validated, 'error Failed to set state'],
      frames: [stateFrame],
      commands: ['validate_firmware', 'write_data'],
      outcome: ['error', 'Failed to set state'],
    },
    {
      name: '/enter-dfu silence',
      script: { dfuReply: '' },
      lines: [...askedForDfu, 'error Failed to set DFU mode'],
      frames: [stateFrame, dfuFrame],
      commands: ['validate_firmware', 'write_data', 'write_data'],
      outcome: ['error', 'Failed to set DFU mode'],
    },
    {
      name: '/enter-dfu answered by the tag leaving its port for the bootloader',
      script: { dfuFailure: 'The tag was disconnected during the reply' },
      lines: [...inDfu, ...info(flashLinesShown), `warning ${confirmedSuccessLine}`],
      frames: [stateFrame, dfuFrame],
      commands: ['validate_firmware', 'write_data', 'write_data', 'flash_firmware'],
      outcome: ['success', flashedToast],
    },
    {
      name: '/enter-dfu refused by the port',
      script: { dfuFailure: 'Permission error while opening the port' },
      lines: [...askedForDfu, 'error Failed to set DFU mode'],
      frames: [stateFrame, dfuFrame],
      commands: ['validate_firmware', 'write_data', 'write_data'],
      outcome: ['error', 'Failed to set DFU mode'],
    },
    {
      name: 'flash failure',
      script: { flashFailure: 'dfu-util failed with status: exit code: 74' },
      lines: [
        ...inDfu,
        'info dfu-util failed with status: exit code: 74',
        'error Failed to flash firmware: dfu-util failed with status: exit code: 74',
      ],
      frames: [stateFrame, dfuFrame],
      commands: ['validate_firmware', 'write_data', 'write_data', 'flash_firmware'],
      outcome: ['error', 'Failed to flash firmware: dfu-util failed with status: exit code: 74'],
    },
  ])('$name: console lines in order, frames sent, toast ends with the outcome, battery poll resumed', async ({ script, lines, frames, commands, outcome }) => {
    const calls = host(script);
    const page = shownPage();
    const batteryHeldAtCall: boolean[] = [];
    const unwatch = watchWrites(calls, () => batteryHeldAtCall.push(!interrupts.interrupts.getBattery));
    await page.flashConfirmed();
    unwatch();

    expect(added(page)).toEqual(lines);
    expect(calls.map((call) => call.command)).toEqual(commands);
    const writes = calls.filter((call) => call.command === 'write_data');
    expect(writes.map((call) => call.args.data)).toEqual(frames);
    expect(writes.every((call) => call.args.port === 'COM5' && call.args.timeout === 100)).toBe(true);
    for (const call of calls.filter((c) => c.command !== 'write_data')) expect(call.args).toEqual({ file });
    expect(batteryHeldAtCall.every(Boolean)).toBe(true);
    expect(interrupts.interrupts.getBattery).toBe(true);
    // The toast comes with the device part of the flow and ends as it ends, with its outcome.
    expect(toastSpy.pending.mock.calls).toEqual(outcome ? [['Flashing firmware...']] : []);
    expect(toastSpy.settle.mock.calls).toEqual(outcome ? [['flash-toast', ...outcome]] : []);
    expect(get(runningFlash)).toBeNull();
  });

  it('waits one second before its device calls while a battery read is in flight', async () => {
    vi.useFakeTimers();
    try {
      const calls = host();
      const page = shownPage();
      interrupts.release('gettingBattery');
      const flow = page.flashConfirmed();
      await vi.advanceTimersByTimeAsync(999);
      expect(calls.map((call) => call.command)).toEqual(['validate_firmware']);
      await vi.advanceTimersByTimeAsync(1);
      await flow;
      expect(calls.map((call) => call.args.data ?? call.command)).toEqual(['validate_firmware', stateFrame, dfuFrame, 'flash_firmware']);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('the forced flow', () => {
  it('validates and flashes without the gate, device calls or toast', async () => {
    const calls = host();
    const page = shownPage();
    interrupts.hold('getBattery');
    await page.flashForced();
    expect(added(page)).toEqual([...info(validationLines), 'info Validation Complete', ...info(flashLinesShown), `warning ${forcedSuccessLine}`]);
    expect(calls.map((call) => call.command)).toEqual(['validate_firmware', 'flash_firmware']);
    expect(interrupts.interrupts.getBattery).toBe(false);
    expect(toastSpy.pending).not.toHaveBeenCalled();
  });
});

describe('without a file', () => {
  it.each([
    ['confirmed', (page: FirmwareUpdatePage) => page.flashConfirmed()],
    ['forced', (page: FirmwareUpdatePage) => page.flashForced()],
  ])('the %s flow says so and starts nothing', async (_flow, start) => {
    const calls = host();
    const page = shownPage(null);
    await start(page);
    expect(added(page)).toEqual(['error No firmware file selected']);
    expect(calls).toEqual([]);
    expect(get(runningFlash)).toBeNull();
  });
});

describe('one flash at a time', () => {
  it('ignores every start while a flow runs, also from a page entered again meanwhile', async () => {
    let finishFlash: (() => void) | undefined;
    const calls = scriptHost(async ({ command }) => {
      // Only the first flash waits for the test to let it finish.
      if (command === 'flash_firmware' && !finishFlash) await new Promise<void>((resolve) => (finishFlash = resolve));
      return command === 'write_data' ? '001A00' : null;
    });
    const first = shownPage();
    const running = first.flashForced();
    await vi.waitFor(() => expect(calls.map((call) => call.command)).toContain('flash_firmware'));
    expect(get(runningFlash)).toBe('forced');

    const second = shownPage();
    await Promise.all([first.flashConfirmed(), first.flashForced(), second.flashConfirmed(), second.flashForced()]);
    expect(calls.map((call) => call.command)).toEqual(['validate_firmware', 'flash_firmware']);
    expect(added(second)).toEqual([]);

    finishFlash!();
    await running;
    expect(get(runningFlash)).toBeNull();
    await second.flashForced();
    expect(calls.filter((call) => call.command === 'flash_firmware')).toHaveLength(2);
  });
});

describe('progress', () => {
  it('follows the host\'s progress events, not the lines, and starts afresh with each flow', async () => {
    host();
    const page = shownPage();
    emitHostEvent('dfu-progress', { phase: 'Erase', percent: 100 });
    expect(get(page.progress)).toEqual({ phase: 'Erase', percent: 100 });
    emitHostEvent('dfu-output', 'Download\t[==========         ]  50%\n');
    emitHostEvent('dfu-progress', 'Download 50%');
    expect(get(page.progress)).toEqual({ phase: 'Erase', percent: 100 });

    const flow = page.flashForced();
    expect(get(page.progress)).toBeNull();
    await flow;
    expect(get(page.progress)).toEqual({ phase: 'Download', percent: 100 });
  });
});

describe('a flash that outlives its visit', () => {
  it('keeps hearing the host after the page is left, and the next visit shows its console and outcome', async () => {
    let finishFlash!: () => void;
    scriptHost(async ({ command }) => {
      if (command === 'flash_firmware') {
        await new Promise<void>((resolve) => (finishFlash = resolve));
        emitHostEvent('dfu-progress', { phase: 'Download', percent: 100 });
        emitHostEvent('dfu-output', 'DFU flashing completed successfully.');
      }
      return null;
    });
    const first = pageForVisit();
    const leave = first.show();
    first.selectedFile.set(file);
    const running = first.flashForced();
    await vi.waitFor(() => expect(finishFlash).toBeDefined());
    leave();

    // While it runs, every visit is shown the running flash.
    const during = pageForVisit();
    expect(during).toBe(first);
    during.show()();
    finishFlash();
    await running;
    expect(hostListenerCount('dfu-output')).toBe(0);

    const after = pageForVisit();
    expect(after).toBe(first);
    expect(added(after).slice(-2)).toEqual(['info DFU flashing completed successfully.', `warning ${forcedSuccessLine}`]);
    expect(get(after.progress)).toEqual({ phase: 'Download', percent: 100 });
    // Once a visit showed the outcome, the page is entered afresh again.
    const later = pageForVisit();
    expect(later).not.toBe(first);
    expect(later.lines).toEqual(bannerLines);
  });

  it('shows an ended flash\'s outcome to a visit for its tag only', async () => {
    host();
    const page = pageForVisit('COM5');
    page.selectedFile.set(file);
    await page.flashForced();
    // Ended while no visit showed it: another tag's visit starts afresh, its own tag's shows it.
    expect(pageForVisit('COM9')).not.toBe(page);
    expect(pageForVisit('COM5')).toBe(page);
    expect(pageForVisit('COM5')).not.toBe(page);
  });

  it('is entered afresh after a flash whose outcome its own visit showed', async () => {
    host();
    const page = pageForVisit();
    const leave = page.show();
    page.selectedFile.set(file);
    await page.flashForced();
    leave();
    expect(pageForVisit()).not.toBe(page);
  });
});

// Calls `seen` whenever the flow sends a frame, at the moment it sends it.
function watchWrites(calls: HostCall[], seen: () => void): () => void {
  const push = calls.push.bind(calls);
  calls.push = (...items: HostCall[]) => {
    if (items.some((call) => call.command === 'write_data')) seen();
    return push(...items);
  };
  return () => {
    calls.push = push;
  };
}
