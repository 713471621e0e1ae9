import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { scriptHost } from '../../testing/scriptedHost';
import { interrupts } from '../../workspace/interrupts';
import { _deviceState, _selectedDevice } from '../../workspace/stores';
import * as toasts from '../../components/toasts';
import { Visit } from '../../workspace/visit';
import { reserveTag } from '../../workspace/tagReservation';
import { ConfigScreenState } from './configPage.svelte';
import { acknowledged, configReply, refused, stateReply, timeReply } from '../../testing/deviceReplies';
import { timeText } from '../../format/timeText';

vi.mock('../../components/toasts', () => ({ success: vi.fn(), error: vi.fn(), loading: vi.fn(), dismiss: vi.fn() }));

// Request frames by their first bytes.
const frames = {
  configGet: 'cd 02 01 00',
  configPost: 'cd 03 11 01',
  stateGet: 'cd 06 00',
  timePost: 'cd 01 08',
  timeGet: 'cd 00 00',
};

type Replies = Partial<Record<keyof typeof frames, string>>;

function tag(replies: Replies): string[] {
  const sent: string[] = [];
  scriptHost(async ({ args }) => {
    const data = String(args.data);
    sent.push(data);
    const kind = (Object.keys(frames) as (keyof typeof frames)[]).find((key) => data.startsWith(frames[key]));
    return (kind && replies[kind]) ?? '';
  });
  return sent;
}

const kinds = (sent: string[]) =>
  sent.map((data) => (Object.keys(frames) as (keyof typeof frames)[]).find((key) => data.startsWith(frames[key])));

beforeEach(() => {
  interrupts.release('getBattery');
  interrupts.hold('gettingBattery');
  _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/pts/9', serialNumber: 'VM24A00123', modelNumber: '1' });
  _deviceState.set(0);
  vi.mocked(toasts.error).mockClear();
  vi.mocked(toasts.success).mockClear();
});
afterEach(() => vi.useRealTimers());

describe('configuration load', () => {
  it('reads page 0, then the state, and shows what the tag holds', async () => {
    const sent = tag({ configGet: configReply({ name: 'Blue Kite', spiErrors: 4, syncedTime: 1700000000000n }), stateGet: stateReply(2) });
    const config = new ConfigScreenState(new Visit());
    const names: (string | undefined)[] = [];
    const record = get(_selectedDevice);
    const stop = _selectedDevice.subscribe((device) => names.push(device?.name));
    await config.load();
    stop();
    expect(record?.name).toBeUndefined(); // the store got a new record; the old one is as it was

    expect(sent).toEqual([frames.configGet, frames.stateGet]);
    expect(config.sensors.filter((row) => row.state === 'error').map((row) => row.label)).toEqual(['Barometer']);
    expect(config.timeText).toBe(timeText(1700000000000));
    expect(config.name).toBe('Blue Kite');
    expect(names).toEqual([undefined, 'Blue Kite']);
    expect(get(_deviceState)).toBe('2');
    expect(config.loading).toBe(false);
    expect(interrupts.interrupts.getBattery).toBe(true);
    expect(interrupts.interrupts.gettingConfig).toBe(false);
  });

  it('holds the battery poll during the load and waits a second for a battery read in flight', async () => {
    vi.useFakeTimers();
    const sent = tag({ configGet: configReply(), stateGet: stateReply(3) });
    interrupts.release('gettingBattery');
    const config = new ConfigScreenState(new Visit());
    const done = config.load();
    expect(interrupts.interrupts.getBattery).toBe(false);
    await vi.advanceTimersByTimeAsync(999);
    expect(sent).toEqual([]);
    // Meanwhile the cards show the initial values.
    expect(config.loading).toBe(false);
    expect([config.name, config.timeText]).toEqual(['Device Name', '']);
    expect(config.sensors.every((row) => row.state === 'unknown')).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    await done;
    expect(sent).toEqual([frames.configGet, frames.stateGet]);
  });

  it('reads once per visit, also when started again while the first start waits for a battery read', async () => {
    vi.useFakeTimers();
    const sent = tag({ configGet: configReply(), stateGet: stateReply(2) });
    interrupts.release('gettingBattery');
    const config = new ConfigScreenState(new Visit());
    const loads = [config.load(), config.load()];
    await vi.advanceTimersByTimeAsync(2000);
    await Promise.all(loads);
    await config.load();
    expect(sent).toEqual([frames.configGet, frames.stateGet]);
  });

  it.each([
    ['a refused read', refused],
    ['a reply cut inside the fields', configReply().slice(0, 2 * 22)],
  ])('keeps the prompt up after %s, and lets the battery poll run again', async (_case, reply) => {
    const sent = tag({ configGet: reply });
    const config = new ConfigScreenState(new Visit());
    await config.load();
    expect(sent).toEqual([frames.configGet]);
    expect(toasts.error).toHaveBeenCalledWith('Config could not be read');
    expect(config.loading).toBe(true);
    expect(interrupts.interrupts.getBattery).toBe(true);
    expect(get(_selectedDevice)?.name).toBeUndefined();
    await config.load(); // a second start while the flag is set does nothing
    expect(sent).toHaveLength(1);
  });

  it('ends cleanly and writes nothing from a reply without data', async () => {
    const sent = tag({ configGet: acknowledged, stateGet: stateReply(2) });
    const config = new ConfigScreenState(new Visit());
    await config.load();
    expect(sent).toEqual([frames.configGet]);
    expect(toasts.error).toHaveBeenCalledWith('Config could not be read');
    expect(config.loading).toBe(false);
    expect(config.name).toBe('Device Name');
    expect(config.sensors.every((row) => row.state === 'unknown')).toBe(true);
    expect(config.timeText).toBe('');
    expect(get(_selectedDevice)?.name).toBeUndefined();
    expect(interrupts.interrupts.getBattery).toBe(true);
  });

  it('keeps the last mode when the state cannot be read', async () => {
    tag({ configGet: configReply(), stateGet: acknowledged });
    _deviceState.set('3');
    const config = new ConfigScreenState(new Visit());
    await config.load();
    expect(get(_deviceState)).toBe('3');
    expect(config.loading).toBe(false);
    expect(interrupts.interrupts.getBattery).toBe(true);
  });

  const other = { vid: 0xaef0, pid: 0, port: '/dev/pts/4', serialNumber: 'VM24A00999' };
  it.each<[string, (visit: Visit) => void, string | undefined]>([
    // The name still goes to the record of its own tag, for the status card.
    ['after the screen was left', (visit) => visit.leave(), 'Blue Kite'],
    [
      'after Disconnect and the pick of another tag',
      () => {
        _selectedDevice.set(null);
        _selectedDevice.set(other);
      },
      undefined,
    ],
  ])('reads no state and changes no mode from a configuration answered %s', async (_case, moveOn, name) => {
    let answer!: (reply: string) => void;
    const sent: string[] = [];
    scriptHost(async ({ args }) => {
      sent.push(String(args.data));
      return String(args.data) === frames.configGet ? new Promise((resolve) => (answer = resolve)) : stateReply(2);
    });
    _deviceState.set('3');
    const visit = new Visit();
    const config = new ConfigScreenState(visit);
    const loaded = config.load();
    await vi.waitFor(() => expect(sent).toEqual([frames.configGet]));
    moveOn(visit);
    answer(configReply({ name: 'Blue Kite' }));
    await loaded;
    expect(sent).toEqual([frames.configGet]);
    expect(get(_selectedDevice)?.name).toBe(name);
    expect(get(_deviceState)).toBe('3');
  });

  it('shows a name of NULs as empty and bytes above 127 as their characters', async () => {
    const config = new ConfigScreenState(new Visit());
    tag({ configGet: configReply({ name: '\0'.repeat(16) }), stateGet: stateReply(2) });
    await config.load();
    expect(config.name).toBe('');
    const again = new ConfigScreenState(new Visit());
    tag({ configGet: configReply({ name: '\u00e9\u00ff\u0080x' }), stateGet: stateReply(2) });
    await again.load();
    expect(again.name).toBe('\u00e9\u00ff\u0080x');
  });
});

describe('configuration save', () => {
  const sixteen = 'Sixteen chars ok';

  it('writes page 1 with the name, sets the clock and reads it back, then says so', async () => {
    const sent = tag({ configPost: acknowledged, timePost: acknowledged, timeGet: timeReply(1700000000000n) });
    const config = new ConfigScreenState(new Visit());
    config.name = sixteen;
    const selected = get(_selectedDevice);
    const before = Date.now();
    await config.save();

    expect(kinds(sent)).toEqual(['configPost', 'timePost', 'timeGet']);
    expect(sent[0]).toBe(`${frames.configPost} ${[...sixteen].map((c) => c.charCodeAt(0).toString(16)).join(' ')}`);
    const sentTime = sent[1].split(' ').slice(3).reverse().join('');
    expect(Number.parseInt(sentTime, 16)).toBeGreaterThanOrEqual(before);
    expect(config.timeText).toBe(timeText(1700000000000));
    expect(toasts.success).toHaveBeenCalledWith('Saved config');
    expect(config.saving).toBe(false);
    expect(interrupts.interrupts.getBattery).toBe(true);
    // The header shows the saved name at once, from a new record; the old one is left as it was.
    expect(get(_selectedDevice)).toEqual({ ...selected, name: sixteen });
    expect(get(_selectedDevice)).not.toBe(selected);
    expect(selected?.name).toBeUndefined();
  });

  it('keeps the name of a tag chosen while the save ran', async () => {
    scriptHost(async ({ args }) => {
      if (String(args.data).startsWith(frames.configPost)) _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/pts/5', name: 'Other' });
      return acknowledged;
    });
    const config = new ConfigScreenState(new Visit());
    config.name = sixteen;
    await config.save();
    expect(get(_selectedDevice)?.name).toBe('Other');
  });

  it('refuses a name of 17 characters without sending or touching the gate', async () => {
    const sent = tag({});
    interrupts.hold('getBattery');
    const config = new ConfigScreenState(new Visit());
    config.name = `${sixteen}!`;
    await config.save();
    expect(sent).toEqual([]);
    expect(toasts.error).toHaveBeenCalledWith('Name too long');
    expect(interrupts.interrupts.getBattery).toBe(false);
  });

  it('stops after a failed write, keeping the name and leaving the clock alone', async () => {
    const sent = tag({ configPost: refused });
    const config = new ConfigScreenState(new Visit());
    config.name = 'Kept';
    await config.save();
    expect(kinds(sent)).toEqual(['configPost']);
    expect(toasts.error).toHaveBeenCalledWith('Could not save config');
    expect(toasts.success).not.toHaveBeenCalled();
    expect(config.name).toBe('Kept');
    expect(get(_selectedDevice)?.name).toBeUndefined();
    expect(config.saving).toBe(false);
    expect(interrupts.interrupts.getBattery).toBe(true);
  });

  it('sends nothing while a firmware flash has the tag', async () => {
    const sent = tag({ configPost: acknowledged, timePost: acknowledged, timeGet: timeReply(1700000000000n) });
    const flash = reserveTag()!;
    try {
      const config = new ConfigScreenState(new Visit());
      config.name = 'During flash';
      await config.save();
    } finally {
      flash.release();
    }
    expect(sent).toEqual([]);
    expect(toasts.error).toHaveBeenCalledWith('Could not save config');
    expect(get(_selectedDevice)?.name).toBeUndefined();
  });

  it('holds an unsaved edit of the name from the load until it is saved', async () => {
    tag({ configGet: configReply({ name: 'Blue Kite', spiErrors: 0, syncedTime: 1700000000000n }), stateGet: stateReply(2) });
    const config = new ConfigScreenState(new Visit());
    config.name = 'typed before the load';
    expect(config.unsaved).toBe(false);
    await config.load();
    expect(config.unsaved).toBe(false);
    config.name = 'Red Kite';
    expect(config.unsaved).toBe(true);
    tag({ configPost: refused });
    await config.save();
    expect(config.unsaved).toBe(true);
    tag({ configPost: acknowledged, timePost: acknowledged, timeGet: timeReply(1700000000000n) });
    await config.save();
    expect(config.unsaved).toBe(false);
  });

  it('goes on to the clock read after a failed clock write', async () => {
    const sent = tag({ configPost: acknowledged, timePost: refused, timeGet: timeReply(5n) });
    const config = new ConfigScreenState(new Visit());
    await config.save();
    expect(kinds(sent)).toEqual(['configPost', 'timePost', 'timeGet']);
    expect(config.timeText).toBe(timeText(5));
    expect(toasts.success).toHaveBeenCalledWith('Saved config');
  });

  it('leaves the time as it was when the clock read brings no time', async () => {
    tag({ configPost: acknowledged, timePost: acknowledged, timeGet: acknowledged });
    const config = new ConfigScreenState(new Visit());
    await config.save();
    expect(config.timeText).toBe('');
    expect(config.saving).toBe(false);
    expect(interrupts.interrupts.getBattery).toBe(true);
  });

  it('refuses a character the wire cannot carry with a message, sending nothing', async () => {
    const sent = tag({ configPost: acknowledged });
    const config = new ConfigScreenState(new Visit());
    config.name = 'Tag \u20ac';
    await config.save();
    expect(sent).toEqual([]);
    expect(vi.mocked(toasts.error).mock.calls[0][0]).toMatch(/^Invalid character in name: "\u20ac"/);
    expect(config.saving).toBe(false);
    expect(interrupts.interrupts.getBattery).toBe(true);
  });

  it('ignores a second click while saving', async () => {
    const sent = tag({ configPost: acknowledged, timePost: acknowledged, timeGet: timeReply(1n) });
    const config = new ConfigScreenState(new Visit());
    const first = config.save();
    await config.save();
    await first;
    expect(kinds(sent)).toEqual(['configPost', 'timePost', 'timeGet']);
  });
});
