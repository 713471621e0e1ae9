import { describe, expect, it } from 'vitest';
import { decodeLog } from '../logRecord';
import { buildLogSeries, type LogSeries, type ValueSeries } from '../logSeries';
import { summarizeFlight, type FlightSummary, type NoFlight } from './flightSummary';
import { rowAt, syntheticBenchLog, syntheticFlight, withValue, type FlightShape, type FlightTruth, type SensorNoise } from '../../testing/syntheticFlight';

const noise = (seed: number): SensorNoise => ({ altitude: 0.5, acceleration: 0.3, voltage: 0.003, seed });

function flight(series: LogSeries): FlightSummary {
  const summary = summarizeFlight(series);
  if (summary.kind !== 'flight') throw new Error('no flight found');
  return summary;
}

function noFlight(series: LogSeries): NoFlight {
  const summary = summarizeFlight(series);
  if (summary.kind !== 'no flight') throw new Error(`a flight found, launch at ${summary.launchTime} s`);
  return summary;
}

/** Each figure's error against the truth: seconds, metres, volts, or a fraction of the true value. */
function errors(s: FlightSummary, t: FlightTruth) {
  const relative = (value: number | null, truth: number) => Math.abs((value ?? NaN) / truth - 1);
  return {
    launchTime: Math.abs(s.launchTime - t.launchTime),
    apogeeHeight: Math.abs((s.apogeeHeight ?? NaN) - t.apogeeHeight),
    apogeeTime: Math.abs((s.apogeeTime ?? NaN) - t.apogeeTime),
    maxVerticalSpeed: relative(s.maxVerticalSpeed, t.maxVerticalSpeed),
    maxAcceleration: relative(s.maxAcceleration, t.maxAcceleration),
    sensorPeakAcceleration: relative(s.sensorPeakAcceleration, t.sensorPeakAcceleration),
    burnTime: Math.abs((s.burnTime ?? NaN) - (t.burnoutTime - t.launchTime)),
    descentRate: relative(s.descentRate, t.descentRate),
    flightTime: Math.abs((s.flightTime ?? NaN) - (t.landingTime - t.launchTime)),
    lowestVoltage: Math.abs((s.lowestVoltage ?? NaN) - t.lowestVoltage),
  };
}

// On a clean log sampled at 100 Hz; with sensor noise, twice these.
const margins: ReturnType<typeof errors> = {
  launchTime: 0.01,
  apogeeHeight: 0.5,
  apogeeTime: 0.1,
  maxVerticalSpeed: 0.03,
  maxAcceleration: 0.02,
  sensorPeakAcceleration: 0.02,
  burnTime: 0.05,
  descentRate: 0.05,
  flightTime: 0.5,
  lowestVoltage: 0.01,
};

const shapes: [string, Partial<FlightShape>][] = [
  ['a ballistic coast', {}],
  ['a coast with drag', { dragPerMetre: 0.002 }],
  ['a short hard boost', { thrustAcceleration: 150, burnSeconds: 0.3 }],
  ['a slow parachute', { descentRate: 3 }],
];

describe('summarizeFlight on synthetic flights', () => {
  const cases = shapes.flatMap(([name, shape]) => [
    { name: `${name}, clean`, shape, scale: 1 },
    ...[1, 2, 3].map((seed) => ({ name: `${name}, noisy (seed ${seed})`, shape: { ...shape, noise: noise(seed) }, scale: 2 })),
  ]);

  it.each(cases)('$name: every figure within its margin of the truth', ({ shape, scale }) => {
    const { series, truth } = syntheticFlight(shape);
    const summary = flight(series);
    expect(summary.launchBy).toBe('boost');
    for (const [figure, error] of Object.entries(errors(summary, truth))) {
      expect(error, figure).toBeLessThanOrEqual(margins[figure as keyof typeof margins] * scale);
    }
  });

  it('keeps every figure within the margins when rows of the log did not parse', () => {
    const { series, truth } = syntheticFlight({ noise: noise(4) });
    let broken = series;
    // Every 7th altitude and every 11th acceleration row missing, as a field that was not a number leaves them.
    for (let row = 3; row < series.time.length; row += 7) broken = withValue(broken, 'altitude', row, NaN);
    for (let row = 5; row < series.time.length; row += 11) broken = withValue(broken, 'accelY', row, NaN);
    for (const [figure, error] of Object.entries(errors(flight(broken), truth))) {
      expect(error, figure).toBeLessThanOrEqual(margins[figure as keyof typeof margins] * 2);
    }
  });

  it('reads a slow climb without a boost as a flight launched by its climb, with no burnout', () => {
    // 1.2 g of thrust for 20 s: never 2 g, as a balloon, a lift or a long simulated flight.
    const { series, truth } = syntheticFlight({ thrustAcceleration: 12, burnSeconds: 20, noise: noise(5) });
    const summary = flight(series);
    expect(summary).toMatchObject({ launchBy: 'climb', burnoutTime: null, burnTime: null });
    // The climb is found once it has left the noise on the pad.
    expect(summary.launchTime).toBeGreaterThanOrEqual(truth.launchTime);
    expect(summary.launchTime).toBeLessThan(truth.launchTime + 1);
    expect(Math.abs((summary.apogeeHeight ?? NaN) - truth.apogeeHeight)).toBeLessThan(1);
    expect(Math.abs((summary.landingTime ?? NaN) - truth.landingTime)).toBeLessThan(1);
  });
});

describe('summarizeFlight against single wild samples', () => {
  const { series, truth } = syntheticFlight({ noise: noise(1) });
  const clean = flight(series);
  const row = (time: number) => rowAt(series, time);
  const altitudeAt = (time: number) => series.altitude[row(time)];
  const spikes: [string, ValueSeries | 'time', number, number][] = [
    ['a knock on the pad', 'accelZ', row(truth.launchTime - 1), 200],
    ['a dropped bit in the boost', 'accelZ', row((truth.launchTime + truth.burnoutTime) / 2), 0],
    ['an ejection spike at apogee', 'altitude', row(truth.apogeeTime), altitudeAt(truth.apogeeTime) + 50],
    ['a zero altitude in the descent', 'altitude', row((truth.apogeeTime + truth.landingTime) / 2), 0],
    ['a wild last altitude', 'altitude', series.time.length - 1, 2000],
    ['a wild first altitude', 'altitude', 0, -2000],
    ['a battery reading of 0 V', 'voltage', row(truth.launchTime + 3), 0],
    ['a row whose time is a dropped bit', 'time', row(truth.launchTime - 2), truth.launchTime + 1000],
  ];

  it.each(spikes)('%s moves no event and changes no figure', (_, name, spikeRow, value) => {
    const spiked = flight(withValue(series, name, spikeRow, value));
    for (const [figure, number] of Object.entries(clean)) {
      if (typeof number !== 'number') continue;
      // The median filter takes the next sample in the spike's place: within the noise, 1 cm and 1 ms.
      expect(Math.abs((spiked[figure as keyof FlightSummary] as number) - number), figure).toBeLessThan(0.015);
    }
  });
});

describe('summarizeFlight with an ejection shock', () => {
  it('keeps the apogee on the coast before the shock and reports the shock as the largest', () => {
    const { series, truth } = syntheticFlight({ noise: noise(1) });
    const shocked = flight(withValue(series, 'accelZ', rowAt(series, truth.apogeeTime), 150));
    for (const [figure, error] of Object.entries(errors(shocked, truth))) {
      expect(error, figure).toBeLessThanOrEqual(margins[figure as keyof typeof margins] * 2);
    }
    expect(shocked.largestShock?.value).toBeCloseTo(150, 0);
    expect(Math.abs((shocked.largestShock?.time ?? NaN) - truth.apogeeTime)).toBeLessThan(0.01);
  });
});

describe('summarizeFlight on logs without a flight', () => {
  const shaken = syntheticBenchLog({ swing: 30 });
  const knocked = withValue(syntheticBenchLog(), 'accelZ', 3000, 80);
  const stairs = syntheticBenchLog({ drift: 6 });
  // 15 m in all, but slowly: the weather moving the pressure, not a climb.
  const weather = syntheticBenchLog({ seconds: 900, drift: 15 });

  it.each([
    ['a tag moved about on a bench', syntheticBenchLog()],
    ['a tag shaken hard, well over 2 g', shaken],
    ['a knock on the desk', knocked],
    ['a tag carried up one floor', stairs],
    ['an altitude drifting 15 m over a quarter of an hour', weather],
  ])('%s is no flight', (_, series) => {
    expect(noFlight(series).rowCount).toBe(series.time.length);
  });

  it('gives the duration, the rows and each series range and mean, leaving out values that are not numbers', () => {
    const column = (...values: number[]) => Float64Array.from(values);
    const series: LogSeries = {
      time: column(10, 10.5, 11, 12.25),
      domain: [10, 12.25],
      pressure: column(1000, 1001, 1002, 1003),
      accelX: column(0, NaN, -2, 4),
      accelY: column(0, 0, 0, 0),
      accelZ: column(9.81, 9.8, 9.82, 9.81),
      gyroX: column(1, 2, 3, 4),
      gyroY: column(0, 0, 0, 0),
      gyroZ: column(0, 0, 0, 0),
      voltage: column(NaN, NaN, NaN, NaN),
      magnitude: column(9.81, 9.8, 9.82, 9.81),
      altitude: column(100, 101, 99, 100),
    };
    const summary = noFlight(series);
    expect(summary).toMatchObject({ duration: 2.25, rowCount: 4 });
    expect(summary.series.accelX).toEqual({ min: -2, max: 4, mean: 2 / 3 });
    expect(summary.series.altitude).toEqual({ min: 99, max: 101, mean: 100 });
    expect(summary.series.voltage).toEqual({ min: NaN, max: NaN, mean: NaN });
  });

  it.each([
    [0, NaN],
    [1, 0],
    [2, 0.01],
  ])('sums up a log of %i rows', (rows, duration) => {
    const text = Array.from({ length: rows }, (_, i) => `${100 * i},101325,0,0,981,0,0,0,3700,981,1200\n`).join('');
    expect(noFlight(buildLogSeries(decodeLog(text), { smoothed: false }))).toMatchObject({ rowCount: rows, duration });
  });
});

describe('summarizeFlight on a log cut short', () => {
  it('has no landing, flight time or descent rate when the log ends at apogee', () => {
    const { series, truth } = syntheticFlight({});
    const end = rowAt(series, truth.apogeeTime) + 1;
    const cut = Object.fromEntries(Object.entries(series).map(([name, values]) => [name, name === 'domain' ? values : (values as Float64Array).subarray(0, end)])) as unknown as LogSeries;
    const summary = flight(cut);
    expect(summary).toMatchObject({ landingTime: null, flightTime: null, descentRate: null });
    expect(Math.abs((summary.apogeeHeight ?? NaN) - truth.apogeeHeight)).toBeLessThan(0.5);
  });
});
