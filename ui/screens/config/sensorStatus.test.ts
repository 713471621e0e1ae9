import { describe, expect, it } from 'vitest';
import { sensorHealth, unknownSensorHealth } from './sensorStatus';

describe('sensor health', () => {
  const failed = (spiErrors: number, lfsError: number) =>
    sensorHealth(spiErrors, lfsError)
      .filter((row) => row.state === 'error')
      .map((row) => row.label);

  it.each([
    [0, 0, []],
    [1, 0, []],
    [2, 0, ['IMU']],
    [4, 0, ['Barometer']],
    [8, 0, ['Flash']],
    [0, 3, ['File System']],
    [0xf1, 0, []],
    [0xff, 255, ['Barometer', 'Flash', 'File System', 'IMU']],
  ])('spiErrors %s with lfsError %s: failed %j', (spiErrors, lfsError, labels) => {
    expect(failed(spiErrors, lfsError)).toEqual(labels);
  });

  it('lists the rows in a fixed order, every one unknown before a load', () => {
    const order = ['Barometer', 'Flash', 'File System', 'IMU'];
    expect(sensorHealth(0, 0).map((row) => row.label)).toEqual(order);
    expect(unknownSensorHealth).toEqual(order.map((label) => ({ label, state: 'unknown' })));
  });
});
