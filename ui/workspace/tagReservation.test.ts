import { afterEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { scriptWriteData } from '../testing/scriptedHost';
import { deviceCall } from './deviceCall';
import { _selectedDevice } from './stores';
import { reserveTag, reservedTagMessage, tagReserved } from './tagReservation';

afterEach(() => _selectedDevice.set(null));

describe('a reserved tag', () => {
  it('gets only the calls made with the reservation until it is released', async () => {
    const sent = scriptWriteData(() => '001A00');
    _selectedDevice.set({ vid: 0xaef0, pid: 0, port: 'COM5' });
    const flash = reserveTag()!;
    expect(get(tagReserved)).toBe(true);
    expect(reserveTag()).toBeNull();

    const refused = await deviceCall('/state', 'get');
    expect(refused).toEqual({ success: false, message: reservedTagMessage });
    expect((await deviceCall('/state', 'post', { state: 2 }, '', flash)).success).toBe(true);
    expect(sent.map((call) => call.data)).toEqual(['cd 07 01 02']);

    flash.release();
    expect(get(tagReserved)).toBe(false);
    expect((await deviceCall('/state', 'get')).success).toBe(true);
    expect(sent.map((call) => call.data)).toEqual(['cd 07 01 02', 'cd 06 00']);
  });

  it('is not released by an earlier reservation released again', () => {
    const first = reserveTag()!;
    first.release();
    const second = reserveTag()!;
    first.release();
    expect(get(tagReserved)).toBe(true);
    second.release();
    expect(get(tagReserved)).toBe(false);
  });
});
