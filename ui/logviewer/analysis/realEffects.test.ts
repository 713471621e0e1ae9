import { describe, expect, it } from 'vitest';
import type { LogSeries } from '../logSeries';
import { rowsBetween, syntheticFlight, type FlightShape, type FlightTruth } from '../../testing/syntheticFlight';
import { summarizeFlight, type FlightSummary } from './flightSummary';
import { flightNotes } from './summaryText';

// What real flights do to a log, one effect a case, on a noisy synthetic flight;
// each summary figure must keep the margin a real flight's must keep.

const noise = { altitude: 0.5, acceleration: 0.3, voltage: 0.003, seed: 11 };

function flight(series: LogSeries): FlightSummary {
  const summary = summarizeFlight(series);
  if (summary.kind !== 'flight') throw new Error('no flight found');
  return summary;
}

/** Each figure's error and its margin; a figure the case does not hold is left out. */
function misses(s: FlightSummary, t: FlightTruth, skip: string[] = []): string[] {
  const checks: [string, number | null, number, number][] = [
    ['apogee height', s.apogeeHeight, t.apogeeHeight, Math.max(0.01 * t.apogeeHeight, 2)],
    ['apogee time', s.apogeeTime, t.apogeeTime, 0.5],
    ['time to apogee', s.timeToApogee, t.apogeeTime - t.launchTime, 0.5],
    ['max vertical speed', s.maxVerticalSpeed, t.maxVerticalSpeed, 0.05 * t.maxVerticalSpeed],
    // 3 %, or the reach of the synthetic sensor's noise (0.3 m/s² an axis) on a gentle boost.
    ['max acceleration', s.maxAcceleration, t.maxAcceleration, Math.max(0.03 * t.maxAcceleration, 0.5)],
    ['burn time', s.burnTime, t.burnoutTime - t.launchTime, 0.2],
    ['flight time', s.flightTime, t.landingTime - t.launchTime, 2],
    ['lowest voltage', s.lowestVoltage, t.lowestVoltage, 0.02],
  ];
  return checks
    .filter(([name]) => !skip.includes(name))
    .filter(([, value, truth, margin]) => !(value !== null && Math.abs(value - truth) <= margin))
    .map(([name, value, truth, margin]) => `${name}: ${value} against ${truth.toFixed(3)} ± ${margin.toFixed(3)}`);
}

const cases: [string, Partial<FlightShape>][] = [
  ['an ejection charge: a shock, a 35 m barometric hump for 1.5 s, a 50 ms battery sag', { ejection: { shock: 150, humpHeight: 35, humpSeconds: 1.5, sagVolts: 0.3, sagSeconds: 0.05 } }],
  ['a short hump of 20 m for 0.1 s', { ejection: { shock: 120, humpHeight: 20, humpSeconds: 0.1, sagVolts: 0, sagSeconds: 0 } }],
  ['a thrust that tails off over 0.6 s', { thrustAcceleration: 60, burnSeconds: 1.6, tailOffSeconds: 0.6, dragPerMetre: 0.001 }],
  ['drag that alone reads more than 1 g after burnout', { thrustAcceleration: 120, burnSeconds: 0.8, dragPerMetre: 0.004 }],
  ['a gentle boost of 1.5 g', { thrustAcceleration: 1.5 * 9.81, burnSeconds: 5 }],
  ['a barometer in 1.15 m steps, wandering 4 m on the ground', { barometerStep: 1.15, groundWander: 4, restSeconds: 30 }],
  ['10 rows a second under the parachute, and rows logged twice', { descentSampleRate: 10, repeatEvery: 7 }],
  ['a single-axis accelerometer', { accelerometer: 'z only' }],
];

describe('summarizeFlight on the effects of real flights', () => {
  it.each(cases)('%s: every figure within its margin', (_, shape) => {
    const { series, truth } = syntheticFlight({ noise, ...shape });
    expect(misses(flight(series), truth)).toEqual([]);
  });

  it('finds a gentle boost within 0.05 s of its start, with its burn time', () => {
    const { series, truth } = syntheticFlight({ noise, thrustAcceleration: 1.5 * 9.81, burnSeconds: 5 });
    const summary = flight(series);
    expect(summary.launchBy).toBe('boost');
    expect(Math.abs(summary.launchTime - truth.launchTime)).toBeLessThan(0.05);
    expect(Math.abs((summary.burnTime ?? NaN) - (truth.burnoutTime - truth.launchTime))).toBeLessThan(0.05);
  });

  it('reads a flight past Mach 1, whose barometer reads 500 m low while supersonic, from the accelerometer there', () => {
    const { series, truth } = syntheticFlight({ noise, thrustAcceleration: 150, burnSeconds: 4, dragPerMetre: 0.0002, supersonicError: 500, descentRate: 30 });
    expect(truth.maxVerticalSpeed).toBeGreaterThan(450);
    expect(misses(flight(series), truth)).toEqual([]);
  });

  it('reads a log without an accelerometer from its altitude, past the dip at launch', () => {
    const { series, truth } = syntheticFlight({ noise, accelerometer: 'none', launchDip: 47, thrustAcceleration: 30, burnSeconds: 2.5, ejection: { shock: 0, humpHeight: 30, humpSeconds: 1, sagVolts: 0, sagSeconds: 0 } });
    const summary = flight(series);
    expect(summary).toMatchObject({ launchBy: 'climb', burnoutTime: null, maxAcceleration: null, sensorPeakAcceleration: null });
    expect(misses(summary, truth, ['max acceleration', 'burn time'])).toEqual([]);
  });

  it('has no touchdown, flight time or descent rate in a log that ends under the parachute, and says so', () => {
    const { series, truth } = syntheticFlight({ noise, descentRate: 20 });
    const summary = flight(rowsBetween(series, -Infinity, truth.apogeeTime + 8));
    expect(summary).toMatchObject({ landingTime: null, flightTime: null, descentRate: null, endsIn: 'descent' });
    expect(misses(summary, truth, ['flight time'])).toEqual([]);
    expect(flightNotes(summary)).toEqual([`The log ends ${Math.round(summary.endHeight ?? NaN)} m up, still descending`]);
  });

  it('has no apogee in a log that ends climbing, and says how high it got', () => {
    const { series, truth } = syntheticFlight({ noise });
    const summary = flight(rowsBetween(series, -Infinity, truth.apogeeTime - 3));
    expect(summary).toMatchObject({ apogeeTime: null, apogeeHeight: null, timeToApogee: null, landingTime: null, flightTime: null, endsIn: 'climb' });
    expect(flightNotes(summary)[0]).toMatch(/^The log ends at \d+ m, still climbing$/);
  });

  it('reads a log that starts in the coast along the tag\'s long axis, not the drag\'s direction', () => {
    const { series, truth } = syntheticFlight({ noise, dragPerMetre: 0.002 });
    const coasting = flight(rowsBetween(series, truth.burnoutTime + 0.2, Infinity));
    expect(coasting.startsInFlight).toBe(true);
    expect(Math.abs((coasting.apogeeTime ?? NaN) - truth.apogeeTime)).toBeLessThan(0.5);
    // Its fastest climb and its thrust came before its first row.
    expect(coasting).toMatchObject({ maxVerticalSpeed: null, maxAcceleration: null, burnTime: null });
  });

  it('counts the time to apogee from the first row of a log that starts in flight, and says so', () => {
    const { series, truth } = syntheticFlight({ noise });
    const late = rowsBetween(series, truth.launchTime + 0.3, Infinity);
    const summary = flight(late);
    expect(summary.startsInFlight).toBe(true);
    expect(summary.launchTime).toBe(late.time[0]);
    expect(Math.abs((summary.timeToApogee ?? NaN) - (truth.apogeeTime - late.time[0]))).toBeLessThan(0.5);
    // The ground it lands on stands for the pad.
    expect(Math.abs((summary.apogeeHeight ?? NaN) - truth.apogeeHeight)).toBeLessThan(Math.max(2, 0.01 * truth.apogeeHeight));
    expect(flightNotes(summary)).toContain('The log starts in flight: Time to apogee counts from its first row');
  });
});
