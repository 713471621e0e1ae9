import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import * as toasts from '../../components/toasts';
import { interrupts } from '../../workspace/interrupts';
import { navigate } from '../../workspace/router';
import { _deviceState, _selectedDevice } from '../../workspace/stores';
import { scriptHost, type HostCall } from '../../testing/scriptedHost';
import { BatteryWatch } from './batteryPoll';
import { disconnect, leaveUnpluggedTag } from './disconnect';
import { Visit } from '../../workspace/visit';
import { ModeToggle, refreshState } from './modeToggle';
import { stateReply } from '../../testing/deviceReplies';

vi.mock('../../workspace/router', () => ({ navigate: vi.fn() }));
vi.mock('../../components/toasts', () => ({ success: vi.fn(), error: vi.fn(), loading: vi.fn(), dismiss: vi.fn() }));

// Reply texts of the simulated device.
const battery = (mv: number) => 'CD1A08' + [0, 8, 16, 24].map((s) => ((mv >> s) & 0xff).toString(16).padStart(2, '0')).join('') + '00000000';

let answers: Record<string, string | (() => string | Promise<string>)>;
let calls: HostCall[];
const sent = () => calls.map((call) => call.args.data);

beforeEach(() => {
  vi.useFakeTimers();
  answers = {};
  calls = scriptHost(async ({ args }) => {
    const answer = answers[args.data as string];
    return typeof answer === 'function' ? answer() : (answer ?? '');
  });
  _selectedDevice.set({ vid: 0xaef0, pid: 0, port: 'TAG' });
  _deviceState.set(0);
  interrupts.release('getBattery');
  interrupts.hold('gettingBattery');
});
afterEach(() => {
  vi.useRealTimers();
  vi.clearAllMocks();
  _selectedDevice.set(null);
});

describe('battery poll', () => {
  it('reads at once and every five seconds, marking each read in flight; ends when the frame is left', async () => {
    let inFlight: boolean[] = [];
    answers['cd 08 00'] = () => (inFlight.push(interrupts.interrupts.gettingBattery), battery(3712));
    const watch = new BatteryWatch();
    const stop = watch.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(get(watch.reading)).toEqual({ level: 3712, at: Date.now() });
    expect(interrupts.interrupts.gettingBattery).toBe(false);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(inFlight).toEqual([true, true, true]);
    stop();
    expect(interrupts.interrupts.gettingBattery).toBe(false);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(inFlight).toHaveLength(3);
  });

  it.each([
    ['a silent tag', ''],
    ['a reply cut inside the level', 'CD1A08800E'],
  ])('skips the read while a screen holds getBattery, and after %s keeps the last good reading', async (_case, reply) => {
    answers['cd 08 00'] = battery(4200);
    const watch = new BatteryWatch();
    const stop = watch.start();
    await vi.advanceTimersByTimeAsync(0);
    const first = get(watch.reading);
    answers['cd 08 00'] = reply;
    await vi.advanceTimersByTimeAsync(5000);
    expect(get(watch.reading)).toEqual(first);
    interrupts.hold('getBattery');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(sent()).toEqual(['cd 08 00', 'cd 08 00']);
    stop();
  });

  it('says the tag is not answering after three reads in a row without an answer, until one is answered', async () => {
    answers['cd 08 00'] = battery(3712);
    const watch = new BatteryWatch();
    const stop = watch.start();
    await vi.advanceTimersByTimeAsync(0);
    answers['cd 08 00'] = '';
    await vi.advanceTimersByTimeAsync(10_000);
    expect(get(watch.answering)).toBe(true);
    await vi.advanceTimersByTimeAsync(5000);
    expect(get(watch.answering)).toBe(false);
    answers['cd 08 00'] = battery(3650);
    await vi.advanceTimersByTimeAsync(5000);
    expect(get(watch.answering)).toBe(true);
    expect(get(watch.reading).level).toBe(3650);
    stop();
  });

  it('moves its clock every second', async () => {
    const watch = new BatteryWatch();
    const stop = watch.start();
    const start = get(watch.now);
    await vi.advanceTimersByTimeAsync(3000);
    expect(get(watch.now) - start).toBe(3000);
    stop();
  });
});

describe('mode toggle', () => {
  it.each([
    ['a silent tag', ''],
    ['a reply cut before the state byte', 'CD1A01'],
  ])('refresh holds getBattery, reads the state and releases; after %s it keeps the mode', async (_case, reply) => {
    answers['cd 06 00'] = stateReply(2);
    const refreshed = refreshState(new Visit());
    expect(interrupts.interrupts.getBattery).toBe(false);
    await vi.advanceTimersByTimeAsync(100);
    await refreshed;
    expect(get(_deviceState)).toBe('2');
    expect(interrupts.interrupts.getBattery).toBe(true);
    answers['cd 06 00'] = reply;
    const again = refreshState(new Visit());
    await vi.advanceTimersByTimeAsync(100);
    await again;
    expect(get(_deviceState)).toBe('2');
  });

  it('refresh waits 500 ms more while another activity is flagged', async () => {
    answers['cd 06 00'] = stateReply(3);
    interrupts.release('gettingBattery');
    void refreshState(new Visit());
    await vi.advanceTimersByTimeAsync(599);
    expect(sent()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent()).toEqual(['cd 06 00']);
  });

  it.each([
    [2 as const, 'cd 07 01 02', 'Device set to write mode'],
    [3 as const, 'cd 07 01 03', 'Device set to lock mode'],
  ])('mode %i posts %s, reads the mode back and says %s', async (mode, frame, toast) => {
    _deviceState.set(mode === 2 ? '3' : '2');
    answers[frame] = 'CD1A00';
    answers['cd 06 00'] = stateReply(mode);
    const toggle = new ModeToggle(new Visit());
    const done = toggle.set(mode);
    await toggle.set(mode); // dropped while busy
    await vi.advanceTimersByTimeAsync(200);
    await done;
    expect(sent()).toEqual([frame, 'cd 06 00']);
    expect(get(_deviceState)).toBe(String(mode));
    expect(toasts.success).toHaveBeenCalledWith(toast);
    expect(interrupts.interrupts.getBattery).toBe(true);
  });

  it('sends nothing for the mode the device is already in; a refused post shows no toast and the real mode', async () => {
    _deviceState.set('3');
    const toggle = new ModeToggle(new Visit());
    await toggle.set(3);
    expect(sent()).toEqual([]);
    answers['cd 07 01 02'] = 'CD1500';
    answers['cd 06 00'] = stateReply(3);
    const done = toggle.set(2);
    await vi.advanceTimersByTimeAsync(200);
    await done;
    expect(sent()).toEqual(['cd 07 01 02', 'cd 06 00']);
    expect(toasts.success).not.toHaveBeenCalled();
    expect(get(_deviceState)).toBe('3');
  });
});

describe('mode toggle after the workspace was left', () => {
  it('drops a mode read that comes back after Disconnect', async () => {
    let answer!: (reply: string) => void;
    answers['cd 06 00'] = () => new Promise((resolve) => (answer = resolve));
    const visit = new Visit();
    const refreshed = refreshState(visit);
    await vi.advanceTimersByTimeAsync(100);
    visit.leave();
    _selectedDevice.set(null);
    answer(stateReply(2));
    await refreshed;
    expect(get(_deviceState)).toBe(0);
  });

  it('sends no mode read and says nothing when the workspace was left while the mode was set', async () => {
    let answer!: (reply: string) => void;
    answers['cd 07 01 02'] = () => new Promise((resolve) => (answer = resolve));
    const visit = new Visit();
    const done = new ModeToggle(visit).set(2);
    await vi.advanceTimersByTimeAsync(0);
    visit.leave();
    answer('CD1A00');
    await done;
    expect(sent()).toEqual(['cd 07 01 02']);
    expect(toasts.success).not.toHaveBeenCalled();
  });
});

describe('disconnect', () => {
  it('posts lock mode to the device being left, clears the selection and returns to the list', async () => {
    disconnect();
    expect(get(_selectedDevice)).toBeNull();
    expect(navigate).toHaveBeenCalledWith('/');
    await vi.advanceTimersByTimeAsync(0);
    expect(calls.map((call) => [call.args.port, call.args.data])).toEqual([['TAG', 'cd 07 01 03']]);
  });

  it('leaves a tag that was unplugged without sending it anything, and says so on the device list', async () => {
    _selectedDevice.set({ vid: 0xaef0, pid: 0, port: 'TAG', name: 'Rocket' });
    leaveUnpluggedTag();
    await vi.advanceTimersByTimeAsync(0);
    expect(calls).toEqual([]);
    expect(get(_selectedDevice)).toBeNull();
    expect(navigate).toHaveBeenCalledWith('/');
    expect(toasts.error).toHaveBeenCalledWith('Rocket was unplugged');
  });
});
