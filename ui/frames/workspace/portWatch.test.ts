import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { scriptHost, type HostCall } from '../../testing/scriptedHost';
import { watchPort } from './portWatch';

let listing: unknown;
let calls: HostCall[];
const listings = () => calls.filter((call) => call.command === 'get_usb_devices').length;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  listing = [{ vid: 44784, pid: 0, port: 'TAG' }];
  calls = scriptHost(async () => {
    if (listing instanceof Error) throw listing.message;
    return listing;
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('watching the tag port', () => {
  it('lists every second and tells once when the port has left the list; then it stops', async () => {
    const gone = vi.fn();
    const stop = watchPort('TAG', gone);
    await vi.advanceTimersByTimeAsync(3000);
    expect(listings()).toBe(3);
    expect(gone).not.toHaveBeenCalled();
    listing = [{ vid: 44784, pid: 0, port: 'OTHER' }];
    await vi.advanceTimersByTimeAsync(1000);
    expect(gone).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(3000);
    expect(listings()).toBe(4);
    stop();
  });

  it('takes a failed listing for no news, and lists nothing while paused', async () => {
    const gone = vi.fn();
    let paused = true;
    const stop = watchPort('TAG', gone, { paused: () => paused });
    listing = [];
    await vi.advanceTimersByTimeAsync(3000);
    expect(listings()).toBe(0);
    paused = false;
    listing = new Error('enumeration failed');
    await vi.advanceTimersByTimeAsync(2000);
    expect(gone).not.toHaveBeenCalled();
    expect(console.warn).toHaveBeenCalledTimes(1);
    listing = [];
    await vi.advanceTimersByTimeAsync(1000);
    expect(gone).toHaveBeenCalledTimes(1);
    stop();
  });

  it('ends when stopped, also with a listing on the way', async () => {
    const gone = vi.fn();
    let answer!: (devices: unknown) => void;
    calls = scriptHost(() => new Promise((resolve) => (answer = resolve)));
    const stop = watchPort('TAG', gone);
    await vi.advanceTimersByTimeAsync(1000);
    stop();
    answer([]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(gone).not.toHaveBeenCalled();
    expect(listings()).toBe(1);
  });
});
