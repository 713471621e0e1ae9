import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import * as toasts from '../../components/toasts';
import { navigate } from '../../workspace/router';
import { _selectedDevice } from '../../workspace/stores';
import { scriptHost, type HostCall } from '../../testing/scriptedHost';
import { Visit } from '../../workspace/visit';
import { Discovery } from './discovery';

vi.mock('../../workspace/router', () => ({ navigate: vi.fn() }));
vi.mock('../../components/toasts', () => ({
  success: vi.fn(),
  error: vi.fn(),
  loading: vi.fn(() => 'toast-1'),
  dismiss: vi.fn(),
}));

// /whois reply of serial 0123456789, hardware 2, firmware 3.
const whoisReply = 'CD1A0E' + '30313233343536373839' + '0200' + '0300';
const writes = (calls: HostCall[], data: string) => calls.filter((call) => call.command === 'write_data' && call.args.data === data);

let listing: unknown;
let devices: Record<string, { whois?: string | Error; cpr?: string | Error }>;

function host(): HostCall[] {
  return scriptHost(async ({ command, args }) => {
    if (command === 'get_usb_devices') {
      if (listing instanceof Error) throw listing.message;
      return listing;
    }
    const tag = devices[args.port as string];
    if (!tag) throw 'No such file or directory';
    const answer = args.data === 'cd 04 00' ? tag.whois : tag.cpr;
    if (answer instanceof Error) throw answer.message;
    return answer ?? '';
  });
}

async function tick(ms = 1000): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
}

let stop: () => void = () => {};
beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  listing = [];
  devices = {};
});
afterEach(() => {
  stop();
  vi.useRealTimers();
  vi.clearAllMocks();
  vi.restoreAllMocks();
  _selectedDevice.set(null);
});

describe('discovery listing', () => {
  it('lists after a second, then about every two seconds, and asks /whois once per new row', async () => {
    listing = [{ vid: 44784, pid: 0, port: 'A' }];
    devices = { A: { whois: whoisReply } };
    const calls = host();
    const discovery = new Discovery(new Visit());
    stop = discovery.start();
    await tick(999);
    expect(calls.filter((call) => call.command === 'get_usb_devices')).toHaveLength(0);
    await tick(1);
    expect(get(discovery.rows)[0].device).toEqual({
      vid: 44784, pid: 0, port: 'A', serialNumber: '0123456789', modelNumber: '2', firmwareNumber: '3',
    });
    await tick(3999);
    expect(calls.filter((call) => call.command === 'get_usb_devices')).toHaveLength(2);
    await tick(1);
    expect(calls.filter((call) => call.command === 'get_usb_devices')).toHaveLength(3);
    expect(writes(calls, 'cd 04 00')).toHaveLength(1);

    stop();
    await tick(4000);
    expect(calls.filter((call) => call.command === 'get_usb_devices')).toHaveLength(3);
  });

  it('keeps the rows and listing when get_usb_devices fails, and tells the failure once per spell', async () => {
    listing = [{ vid: 44784, pid: 0, port: 'A' }];
    host();
    const discovery = new Discovery(new Visit());
    stop = discovery.start();
    await tick(1000);
    listing = new Error('enumeration failed');
    await tick(6000);
    expect(toasts.error).toHaveBeenCalledTimes(1);
    expect(toasts.error).toHaveBeenCalledWith('Could not list the devices: enumeration failed');
    expect(get(discovery.rows)).toHaveLength(1);
    listing = [];
    await tick(2000);
    expect(get(discovery.rows)).toHaveLength(0);
    listing = new Error('again');
    await tick(2000);
    expect(toasts.error).toHaveBeenCalledTimes(2);
  });
  it('leaves a row waiting when its /whois reply is cut short, and asks the host nothing about the port', async () => {
    listing = [{ vid: 44784, pid: 0, port: 'A' }];
    devices = { A: { whois: whoisReply.slice(0, 2 * 14) } };
    const calls = host();
    const discovery = new Discovery(new Visit());
    stop = discovery.start();
    await tick(1000);
    expect(get(discovery.rows)[0].device).toEqual({ vid: 44784, pid: 0, port: 'A' });
    expect(calls.filter((call) => call.command === 'diagnose_port')).toEqual([]);
  });
});

describe('picking a row', () => {
  async function listed(tag: { whois?: string | Error; cpr?: string | Error }) {
    listing = [{ vid: 44784, pid: 7, port: 'A' }];
    devices = { A: tag };
    const calls = host();
    const discovery = new Discovery(new Visit());
    stop = discovery.start();
    await tick(1000);
    return { calls, discovery, key: get(discovery.rows)[0].key };
  }

  it('selects the device with what the row knows and moves to the workspace', async () => {
    const { discovery, key } = await listed({ whois: whoisReply, cpr: 'CD1A00' });
    await discovery.pick(key);
    expect(get(_selectedDevice)).toEqual({
      vid: 44784, pid: 7, port: 'A', serialNumber: '0123456789', modelNumber: '2', firmwareNumber: '3',
    });
    expect(toasts.loading).toHaveBeenCalledWith('Connecting to 0123456789...');
    expect(toasts.dismiss).toHaveBeenCalledWith('toast-1');
    expect(toasts.success).toHaveBeenCalledWith('Handshake successful');
    expect(console.log).toHaveBeenCalledWith('changing page');
    expect(navigate).toHaveBeenCalledWith('/manage/config');
  });

  it('selects a device that never identified itself without serial, model or firmware', async () => {
    const { discovery, key } = await listed({ whois: '', cpr: 'CD1A00' });
    await discovery.pick(key);
    expect(toasts.loading).toHaveBeenCalledWith('Connecting to ...');
    expect(get(_selectedDevice)).toEqual({ vid: 44784, pid: 7, port: 'A' });
  });

  it.each([
    ['is silent', ''],
    ['answers a wrong acknowledgement', 'CD1B00'],
    ['cannot be opened', new Error('Permission denied')],
  ])('reports "Device is not available" when the tag %s, and the row can be clicked again', async (_, cpr) => {
    const { calls, discovery, key } = await listed({ whois: whoisReply, cpr });
    await discovery.pick(key);
    expect(toasts.dismiss).toHaveBeenCalledWith('toast-1');
    expect(toasts.error).toHaveBeenCalledWith('Device is not available');
    expect(get(_selectedDevice)).toBeNull();
    expect(get(discovery.rows)[0].busy).toBe(false);
    devices.A.cpr = 'CD1A00';
    await discovery.pick(key);
    expect(writes(calls, 'cd 05 00')).toHaveLength(2);
    expect(navigate).toHaveBeenCalledWith('/manage/config');
  });

  it('selects nothing and goes nowhere when the check ends after the list was left', async () => {
    let answer!: (reply: string) => void;
    listing = [{ vid: 44784, pid: 7, port: 'A' }];
    scriptHost(async ({ command, args }) => {
      if (command === 'get_usb_devices') return listing;
      return args.data === 'cd 05 00' ? new Promise((resolve) => (answer = resolve)) : '';
    });
    const visit = new Visit();
    const discovery = new Discovery(visit);
    stop = discovery.start();
    await tick(1000);
    const picking = discovery.pick(get(discovery.rows)[0].key);
    await vi.waitFor(() => expect(answer).toBeDefined());
    visit.leave();
    answer('CD1A00');
    await picking;
    expect(get(_selectedDevice)).toBeNull();
    expect(navigate).not.toHaveBeenCalled();
    expect(toasts.dismiss).toHaveBeenCalledWith('toast-1');
  });

  it('ignores a second click while the check runs', async () => {
    const { calls, discovery, key } = await listed({ whois: whoisReply, cpr: 'CD1A00' });
    const first = discovery.pick(key);
    expect(get(discovery.rows)[0].busy).toBe(true);
    await discovery.pick(key);
    await first;
    expect(writes(calls, 'cd 05 00')).toHaveLength(1);
  });
});

describe('a port that cannot be opened', () => {
  it('asks the host why only after the port failed to open, and shows a missing permission on the card', async () => {
    listing = [
      { vid: 44784, pid: 0, port: '/dev/ttyACM0' },
      { vid: 44784, pid: 0, port: '/dev/ttyACM1' },
    ];
    devices = { '/dev/ttyACM0': { whois: new Error('Permission denied') }, '/dev/ttyACM1': { whois: '' } };
    const calls = scriptHost(async ({ command, args }) => {
      if (command === 'get_usb_devices') return listing;
      if (command === 'diagnose_port') {
        return { cause: 'permission', port: args.port, user: 'alice', group: 'dialout', groupAdvice: 'add-user', installedRule: null, shippedRule: null };
      }
      const answer = devices[args.port as string].whois;
      if (answer instanceof Error) throw answer.message;
      return answer;
    });
    const discovery = new Discovery(new Visit());
    stop = discovery.start();
    await tick(1000);
    expect(calls.filter((call) => call.command === 'diagnose_port').map((call) => call.args)).toEqual([{ port: '/dev/ttyACM0' }]);
    const [refused, silent] = get(discovery.rows);
    expect(refused.access?.at(-1)).toBe('Or add yourself to the group dialout: sudo usermod -aG dialout alice, then log out and back in.');
    expect(silent.access).toBeUndefined();
  });
});
