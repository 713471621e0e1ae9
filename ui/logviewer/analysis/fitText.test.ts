import { describe, expect, it } from 'vitest';
import type { Fit } from './fits';
import { fitRows, withUncertainty } from './fitText';
import { integralUnit, slopeUnit } from './seriesInfo';

describe('fit texts', () => {
  it.each([
    [-4.905123, 0.003217, '-4.9051 ± 0.0032'],
    [1234.5, 56.7, '1235 ± 57'],
    [0.5, 0.25, '0.50 ± 0.25'],
    [2.5, NaN, '2.5'],
    [NaN, 1, '—'],
  ])('writes %s with uncertainty %s as "%s"', (value, uncertainty, text) => {
    expect(withUncertainty(value, uncertainty)).toBe(text);
  });

  it('gives each coefficient the unit of its power of t', () => {
    const quadratic = {
      kind: 'fit',
      model: 'Quadratic',
      coefficients: [
        { name: 'a', value: -4.9, uncertainty: 0.01 },
        { name: 'b', value: 50, uncertainty: 0.2 },
        { name: 'c', value: 3, uncertainty: 0.5 },
      ],
      rmse: 0.4987,
      rSquared: 0.999991,
    } as Fit;
    expect(fitRows(quadratic, 'altitude')).toEqual([
      { label: 'a', text: '-4.900 ± 0.010 m/s²' },
      { label: 'b', text: '50.00 ± 0.20 m/s' },
      { label: 'c', text: '3.00 ± 0.50 m' },
      { label: 'RMSE', text: '0.499 m' },
      { label: 'r²', text: '0.99999' },
    ]);
    expect(fitRows({ kind: 'not enough rows', model: 'Linear', n: 1, message: 'Not enough rows' }, 'altitude')).toEqual([{ label: 'y = a·t + b', text: 'Not enough rows' }]);
  });

  it.each([
    ['altitude', 'm/s', 'm·s'],
    ['accelZ', 'm/s³', 'm/s'],
    ['pressure', 'hPa/s', 'hPa·s'],
    ['voltage', 'V/s', 'V·s'],
  ] as const)('gives %s a slope in %s and an integral in %s', (name, slope, integral) => {
    expect(slopeUnit(name)).toBe(slope);
    expect(integralUnit(name)).toBe(integral);
  });
});
