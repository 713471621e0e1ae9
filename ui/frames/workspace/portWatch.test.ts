import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { scriptHost, type HostCall } from '../../testing/scriptedHost';
import { watchPort } from './portWatch';

// The ports the host has; an Error makes the look fail.
let present: string[] | Error;
let calls: HostCall[];
const looks = () => calls.filter((call) => call.command === 'port_present' && call.args.port === 'TAG').length;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  present = ['TAG'];
  calls = scriptHost(async ({ args }) => {
    if (present instanceof Error) throw present.message;
    return present.includes(String(args.port));
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('watching the tag port', () => {
  it('looks every second and tells once when the port is gone; then it stops', async () => {
    const gone = vi.fn();
    const stop = watchPort('TAG', gone);
    await vi.advanceTimersByTimeAsync(3000);
    expect(looks()).toBe(3);
    expect(gone).not.toHaveBeenCalled();
    present = ['OTHER'];
    await vi.advanceTimersByTimeAsync(1000);
    expect(gone).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(3000);
    expect(looks()).toBe(4);
    stop();
  });

  it('takes a failed look for no news, and looks at nothing while paused', async () => {
    const gone = vi.fn();
    let paused = true;
    const stop = watchPort('TAG', gone, { paused: () => paused });
    present = [];
    await vi.advanceTimersByTimeAsync(3000);
    expect(looks()).toBe(0);
    paused = false;
    present = new Error('the port could not be looked at');
    await vi.advanceTimersByTimeAsync(2000);
    expect(gone).not.toHaveBeenCalled();
    expect(console.warn).toHaveBeenCalledTimes(1);
    present = [];
    await vi.advanceTimersByTimeAsync(1000);
    expect(gone).toHaveBeenCalledTimes(1);
    stop();
  });

  it('ends when stopped, also with a look on the way', async () => {
    const gone = vi.fn();
    let answer!: (devices: unknown) => void;
    calls = scriptHost(() => new Promise((resolve) => (answer = resolve)));
    const stop = watchPort('TAG', gone);
    await vi.advanceTimersByTimeAsync(1000);
    stop();
    answer(false);
    await vi.advanceTimersByTimeAsync(5000);
    expect(gone).not.toHaveBeenCalled();
    expect(looks()).toBe(1);
  });
});
