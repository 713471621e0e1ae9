import { describe, expect, it } from 'vitest';
import { listedNames, listedSize, rememberListedSizes } from './listedLogSizes';

describe('the logs a tag listed', () => {
  it('names its logs in list order without its configuration file, and only for the port they were listed on', () => {
    rememberListedSizes('/dev/ttyACM0', [
      { name: 'config', bytes: 64n },
      { name: '1700000000000.csv', bytes: 2048n },
      { name: '1700000100000.csv', bytes: 4096n },
    ]);
    expect(listedNames('/dev/ttyACM0')).toEqual(['1700000000000.csv', '1700000100000.csv']);
    expect(listedSize('/dev/ttyACM0', '1700000100000.csv')).toBe(4096n);
    expect(listedNames('/dev/ttyACM1')).toEqual([]);
  });
});
