import { describe, expect, it } from 'vitest';
import { cardText, readDeviceList, reconcileRows, type Device, type DeviceRow } from './deviceRows';

const device = (port: string): Device => ({ vid: 0xaef0, pid: 0, port });
const ports = (rows: DeviceRow[]) => rows.map((row) => row.device.port);

describe('row reconciliation', () => {
  it('creates rows for new ports, keeps listed ones with what they learnt, drops gone ones, in listing order', () => {
    const first = reconcileRows([], [device('A'), device('B')]);
    expect(ports(first.created)).toEqual(['A', 'B']);
    first.rows[1] = { ...first.rows[1], device: { ...first.rows[1].device, serialNumber: 'S-B', modelNumber: '2' } };

    const second = reconcileRows(first.rows, [device('C'), device('B')]);
    expect(ports(second.rows)).toEqual(['C', 'B']);
    expect(ports(second.created)).toEqual(['C']);
    expect(second.rows[1]).toBe(first.rows[1]);
    expect(second.rows[1].device.serialNumber).toBe('S-B');
  });

  it('gives a port that went and came back a new row that has to identify itself again', () => {
    const first = reconcileRows([], [device('A')]);
    const gone = reconcileRows(first.rows, []);
    const back = reconcileRows(gone.rows, [device('A')]);
    expect(gone.rows).toEqual([]);
    expect(back.created).toHaveLength(1);
    expect(back.rows[0].key).not.toBe(first.rows[0].key);
    expect(back.rows[0].device.serialNumber).toBeUndefined();
  });

  it('keeps one row for a port the host lists twice', () => {
    const { rows, created } = reconcileRows([], [device('A'), device('A')]);
    expect(ports(rows)).toEqual(['A']);
    expect(created).toHaveLength(1);
  });
});

describe('host device list', () => {
  it('reads devices and refuses an answer that is not a list of ports', () => {
    expect(readDeviceList([{ vid: 44784, pid: 5, port: 'COM5' }])).toEqual([{ vid: 44784, pid: 5, port: 'COM5' }]);
    expect(() => readDeviceList(null)).toThrow('The host answered no device list');
    expect(() => readDeviceList([{ vid: 1 }])).toThrow('The host answered a device without a port');
  });
});

describe('card text', () => {
  it('waits for the model number, then reads "<model> - S/N: <serial>"', () => {
    const name = (code: string) => `model ${code}`;
    expect(cardText({ ...device('A'), serialNumber: 'X' }, name)).toBeNull();
    expect(cardText({ ...device('A'), serialNumber: '0123456789', modelNumber: '2' }, name)).toBe('model 2 - S/N: 0123456789');
  });
});
