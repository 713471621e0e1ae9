import { describe, expect, it } from 'vitest';
import { joinWindows } from './chartJoin';
import type { WindowData } from './chartWindow';
import type { FlightSummary, NoFlight } from './analysis/flightSummary';
import { alignedSummary, alignFlights, firstRowsNote, launchNote, shiftedSeries, unitedDomain } from './flightAlignment';
import type { LogSeries } from './logSeries';

describe('alignFlights', () => {
  it.each([
    ['both launch', { launchTime: 12.5, firstTime: 0.1 }, { launchTime: 3, firstTime: 2 }, 'launch', [12.5, 3], launchNote],
    ['the first has no launch', { launchTime: null, firstTime: 0.1 }, { launchTime: 3, firstTime: 2 }, 'first rows', [0.1, 2], firstRowsNote],
    ['the second has no launch', { launchTime: 12.5, firstTime: 0.1 }, { launchTime: null, firstTime: 2 }, 'first rows', [0.1, 2], firstRowsNote],
    ['a log without rows', { launchTime: null, firstTime: NaN }, { launchTime: null, firstTime: 2 }, 'first rows', [0, 2], firstRowsNote],
  ] as const)('when %s', (_, first, second, by, offsets, note) => {
    expect(alignFlights(first, second)).toEqual({ by, offsets, note });
  });

  it('moves the times and keeps the values', () => {
    const series = { time: Float64Array.of(10, 11, 12), domain: [10, 12], altitude: Float64Array.of(1, 2, 3) } as unknown as LogSeries;
    const shifted = shiftedSeries(series, 11);
    expect(Array.from(shifted.time)).toEqual([-1, 0, 1]);
    expect(shifted.domain).toEqual([-1, 1]);
    expect(shifted.altitude).toBe(series.altitude);
    expect(Array.from(series.time)).toEqual([10, 11, 12]);
  });

  it.each([
    [[0, 10], [-5, 3], [-5, 10]],
    [[0, 10], [NaN, NaN], [0, 10]],
    [[NaN, NaN], [NaN, NaN], [NaN, NaN]],
  ] as const)('unites %j and %j into %j', (a, b, united) => expect(unitedDomain(a, b)).toEqual(united));
});

describe('joinWindows', () => {
  const window = (time: number[], ...columns: (number | null)[][]): WindowData => [Float64Array.from(time), ...columns];

  it('merges two flights by time, each keeping its own points and gaps, and the other flight skipped', () => {
    const first = window([0, 1, 2], [10, null, 12]);
    const second = window([0.5, 1, 3], [20, 21, 23]);
    const { data, own } = joinWindows(first, second);
    expect(Array.from(data[0])).toEqual([0, 0.5, 1, 2, 3]);
    expect(data[1]).toEqual([10, undefined, null, 12, undefined]);
    expect(data[2]).toEqual([undefined, 20, 21, undefined, 23]);
    expect(Array.from(own[0])).toEqual([0, -1, 1, 2, -1]);
    expect(Array.from(own[1])).toEqual([-1, 0, 1, -1, 2]);
  });

  it('keeps points whose time is not a number, and ends with an empty flight', () => {
    const { data } = joinWindows(window([0, NaN], [1, 2]), window([NaN, 5], [3, 4]));
    expect(data[0].length).toBe(4);
    expect(data[1].filter((value) => value !== undefined)).toEqual([1, 2]);
    expect(data[2].filter((value) => value !== undefined)).toEqual([3, 4]);
    expect(Array.from(joinWindows(window([1, 2], [5, 6]), window([], [])).data[0])).toEqual([1, 2]);
  });
});

describe('alignedSummary', () => {
  const flight = {
    kind: 'flight', launchTime: 12.5, launchBy: 'boost', burnoutTime: 14, apogeeTime: 20.5, landingTime: null,
    padAltitude: 100, apogeeAltitude: 400, descentRate: null, apogeeHeight: 300, timeToApogee: 8, maxVerticalSpeed: 50,
    maxAcceleration: 40, burnTime: 1.5, flightTime: null, lowestVoltage: 3.9,
  } as FlightSummary;

  it('moves the events onto the shared axis and keeps durations and heights', () => {
    expect(alignedSummary(flight, 12.5)).toEqual({ ...flight, launchTime: 0, burnoutTime: 1.5, apogeeTime: 8, landingTime: null });
  });

  it('leaves a log without a flight as it is', () => {
    const none = { kind: 'no flight', duration: 3, rowCount: 30, series: {} } as unknown as NoFlight;
    expect(alignedSummary(none, 4)).toBe(none);
  });
});
