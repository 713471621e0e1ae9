import { describe, expect, it, vi } from 'vitest';
import { deviceDetails } from './deviceDetails';

const hardware = (modelNumber?: string) =>
  deviceDetails({ vid: 0xaef0, pid: 0, port: 'COM4', serialNumber: 'S1', firmwareNumber: '3', modelNumber })[0].value;

describe('device details', () => {
  it.each([
    [undefined, 'Unknown'],
    ['0', 'NULL'],
    ['2', 'Velmora (RZ20)'],
    ['7', '???'],
  ])('model number %j reads %j', (modelNumber, text) => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    expect(hardware(modelNumber)).toBe(text);
    log.mockRestore();
  });

  it('reads "Unknown" and empty values with no device selected', () => {
    expect(deviceDetails(null).map((row) => row.value)).toEqual(['Unknown', '', '', '']);
  });
});
