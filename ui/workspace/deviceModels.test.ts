import { afterEach, describe, expect, it, vi } from 'vitest';
import { modelName } from './deviceModels';

afterEach(() => vi.restoreAllMocks());

describe('modelName', () => {
  it.each([
    [0, 'NULL'],
    ['1', 'Tessaly I (RZ10)'],
    ['2', 'Velmora (RZ20)'],
    [3, 'Velmora V2 (RZ21)'],
  ])('%j is %s', (code, name) => {
    const log = vi.spyOn(console, 'log');
    expect(modelName(code)).toBe(name);
    expect(log).not.toHaveBeenCalled();
  });

  it.each([7, '7', '', 'abc', '2.5', '-1', 65535])('%j is unknown: "???" and a console line with the code as given', (code) => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    expect(modelName(code)).toBe('???');
    expect(log).toHaveBeenCalledWith(`Unknown model number: ${code}`);
  });
});
