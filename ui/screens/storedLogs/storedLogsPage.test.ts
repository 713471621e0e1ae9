import { beforeEach, describe, expect, it, vi, afterEach } from 'vitest';
import { scriptHost } from '../../testing/scriptedHost';
import { interrupts } from '../../workspace/interrupts';
import { listedSize } from '../../workspace/listedLogSizes';
import { _selectedDevice } from '../../workspace/stores';
import { Visit } from '../../workspace/visit';
import * as toasts from '../../components/toasts';
import { StoredLogsState } from './storedLogsPage.svelte';
import { cutListText } from './storeList';
import { acknowledged, longTextReply, refused } from '../../testing/deviceReplies';

vi.mock('../../components/toasts', () => ({ success: vi.fn(), error: vi.fn(), loading: vi.fn(), dismiss: vi.fn() }));

function tag(replies: string[]): string[] {
  const sent: string[] = [];
  scriptHost(async ({ args }) => {
    sent.push(String(args.data));
    return replies.shift() ?? '';
  });
  return sent;
}

const names = (logs: StoredLogsState) => logs.rows.map((file) => file.name);

beforeEach(() => {
  interrupts.release('getBattery');
  interrupts.hold('gettingBattery');
  vi.mocked(toasts.error).mockClear();
});
afterEach(() => {
  vi.useRealTimers();
  _selectedDevice.set(null);
});
// The sizes a list leaves for the log viewer belong to the tag it was read from.
const listedTag = () => _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/pts/9' });

describe('stored logs load', () => {
  it('lists the files of a list spread over several packets, config counted but not shown', async () => {
    const list = `config,64\n1700000000000,2048\n${'x'.repeat(70)},5\n`;
    const sent = tag([longTextReply(list)]);
    listedTag();
    const logs = new StoredLogsState(new Visit());
    await logs.load();
    expect(sent).toEqual(['cd 0b 00']);
    expect(names(logs)).toEqual(['1700000000000', 'x'.repeat(70)]);
    expect(logs.totalText).toBe('2.12 KB');
    expect(listedSize('/dev/pts/9', '1700000000000')).toBe(2048n);
    expect(logs.loading).toBe(false);
    expect(interrupts.interrupts.getBattery).toBe(true);
  });

  it('remembers the listed sizes for the tag they were listed on, for the log viewer', async () => {
    tag([longTextReply('config,64\n1700000000000,2048\n')]);
    _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/pts/9' });
    try {
      await new StoredLogsState(new Visit()).load();
    } finally {
      _selectedDevice.set(null);
    }
    expect(listedSize('/dev/pts/9', '1700000000000')).toBe(2048n);
    expect(listedSize('/dev/pts/9', 'never-listed')).toBeNull();
    expect(listedSize('/dev/pts/4', '1700000000000')).toBeNull();
  });

  it('drops a list that arrives after the screen was left', async () => {
    let answer!: (reply: string) => void;
    scriptHost(() => new Promise((resolve) => (answer = resolve)));
    _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/pts/7' });
    const visit = new Visit();
    const logs = new StoredLogsState(visit);
    const loading = logs.load();
    await vi.waitFor(() => expect(answer).toBeDefined());
    visit.leave();
    answer(longTextReply('1700000000000,2048\n'));
    await loading;
    _selectedDevice.set(null);
    expect(logs.entries).toBeNull();
    expect(listedSize('/dev/pts/7', '1700000000000')).toBeNull();
    expect(toasts.error).not.toHaveBeenCalled();
  });

  it('keeps the earlier rows when a reload fails', async () => {
    tag([longTextReply('1700000000000,2048\n'), refused]);
    listedTag();
    const logs = new StoredLogsState(new Visit());
    await logs.load();
    await logs.load();
    expect(toasts.error).toHaveBeenCalledWith('Data could not be retrieved');
    expect(names(logs)).toEqual(['1700000000000']);
    // The log viewer still finds the sizes of the rows on screen.
    expect(listedSize('/dev/pts/9', '1700000000000')).toBe(2048n);
    expect(logs.loading).toBe(false);
    expect(interrupts.interrupts.getBattery).toBe(true);
  });

  it('has no list, not an empty one, while none could be read', async () => {
    tag([refused]);
    const logs = new StoredLogsState(new Visit());
    expect(logs.entries).toBeNull();
    await logs.load();
    expect(logs.entries).toBeNull();
    expect(logs.totalText).toBeNull();
    expect(toasts.error).toHaveBeenCalledWith('Data could not be retrieved');
  });

  it('drops a last record cut short and says so, and leaves no size of it for the log viewer', async () => {
    tag([longTextReply('1700000000000,2048\n1700000360000,12'), longTextReply('1700000000000,2048\n')]);
    listedTag();
    const logs = new StoredLogsState(new Visit());
    await logs.load();
    expect(names(logs)).toEqual(['1700000000000']);
    expect(listedSize('/dev/pts/9', '1700000360000')).toBeNull();
    expect(toasts.error).toHaveBeenCalledWith(cutListText);
    expect(logs.cutNote).toBe(cutListText);
    await logs.load();
    expect(logs.cutNote).toBeNull();
  });

  it('reads a reply without data as an empty store', async () => {
    tag([longTextReply('a,1\n'), acknowledged]);
    listedTag();
    const logs = new StoredLogsState(new Visit());
    await logs.load();
    await logs.load();
    expect(logs.entries).toEqual([]);
    expect(listedSize('/dev/pts/9', 'a')).toBeNull();
    expect(toasts.error).not.toHaveBeenCalled();
  });

  it('waits a second for a battery read in flight, says so on the console, and ignores a second start', async () => {
    vi.useFakeTimers();
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    const sent = tag([longTextReply('a,1\n')]);
    interrupts.release('gettingBattery');
    const logs = new StoredLogsState(new Visit());
    const done = logs.load();
    void logs.load();
    expect(log).toHaveBeenCalledWith('something is currently getting the battery');
    expect(interrupts.interrupts.getBattery).toBe(false);
    await vi.advanceTimersByTimeAsync(999);
    expect(sent).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await done;
    expect(sent).toEqual(['cd 0b 00']);
    log.mockRestore();
  });
});
