import { describe, expect, it } from 'vitest';
import type { FlightSummary, NoFlight } from './flightSummary';
import { valueSeries } from './logOverview';
import { comparedSummaryRows, eventMarkers, flightNotes, flightSummaryRows, noFlightRows } from './summaryText';

const summary: FlightSummary = {
  kind: 'flight',
  launchTime: 2.1234,
  launchBy: 'boost',
  startsInFlight: false,
  climbReadFrom: 2.1,
  burnoutTime: 3.4,
  apogeeTime: 10.5249,
  landingTime: 40.06,
  padAltitude: 183.2,
  apogeeAltitude: 495.64,
  descentRate: 5.96,
  apogeeHeight: 312.44,
  timeToApogee: 8.4015,
  maxVerticalSpeed: 52.249,
  maxAcceleration: 39.2266,
  sensorPeakAcceleration: 49.0332,
  largestShock: null,
  burnTime: 1.2766,
  flightTime: 37.9366,
  lowestVoltage: 3.9171,
  endHeight: null,
  endsIn: 'ground',
  speedTime: new Float64Array(),
  speed: new Float64Array(),
};

describe('flightSummaryRows', () => {
  it('shows every figure with its unit', () => {
    expect(flightSummaryRows(summary)).toEqual([
      { label: 'Apogee', text: '312.4 m at 10.52 s' },
      { label: 'Time to apogee', text: '8.40 s' },
      { label: 'Max vertical speed', text: '52.2 m/s' },
      { label: 'Max acceleration', text: '39.2 m/s² (4.00 g)', detail: 'sensor peak 49.0 m/s² (5.00 g)' },
      { label: 'Burn time', text: '1.28 s' },
      { label: 'Descent rate', text: '6.0 m/s' },
      { label: 'Flight time', text: '37.94 s' },
      { label: 'Lowest battery voltage', text: '3.92 V' },
    ]);
  });

  it('gives a shock larger than the boost its own row, with its time', () => {
    const rows = flightSummaryRows({ ...summary, largestShock: { value: 147.1, time: 10.61 } });
    expect(rows[4]).toEqual({ label: 'Largest shock', text: '147.1 m/s² (15.00 g) at 10.61 s' });
  });

  it.each([
    [{ endsIn: 'climb', endHeight: 250.2, apogeeTime: null, apogeeHeight: null, landingTime: null }, 'The log ends at 250 m, still climbing'],
    [{ endsIn: 'descent', endHeight: 5512, landingTime: null }, 'The log ends 5.5 km up, still descending'],
    [{ endsIn: 'descent', endHeight: 106.4, landingTime: null }, 'The log ends 106 m up, still descending'],
    [{ startsInFlight: true }, 'The log starts in flight: Time to apogee counts from its first row'],
  ] as const)('says what the log does not hold: %j', (change, note) => {
    expect(flightNotes({ ...summary, ...change })).toEqual([note]);
  });

  it('shows a dash for what the log cannot give', () => {
    const partial = { ...summary, burnoutTime: null, burnTime: null, landingTime: null, flightTime: null, descentRate: null, maxAcceleration: null, maxVerticalSpeed: null, lowestVoltage: null };
    const texts = Object.fromEntries(flightSummaryRows(partial).map((row) => [row.label, row.text]));
    for (const label of ['Burn time', 'Flight time', 'Descent rate', 'Max acceleration', 'Max vertical speed', 'Lowest battery voltage']) expect(texts[label], label).toBe('—');
  });
});

describe('eventMarkers', () => {
  it('marks the four events in time order, leaving out those the log does not hold', () => {
    expect(eventMarkers(summary).map((m) => [m.label, m.time])).toEqual([
      ['Launch', 2.1234],
      ['Burnout', 3.4],
      ['Apogee', 10.5249],
      ['Landing', 40.06],
    ]);
    expect(eventMarkers({ ...summary, burnoutTime: null, landingTime: null }).map((m) => m.label)).toEqual(['Launch', 'Apogee']);
  });
});

describe('noFlightRows', () => {
  it('shows the duration, the rows and each series at its resolution, the mean one decimal finer', () => {
    const overview = { min: NaN, max: NaN, mean: NaN };
    const log: NoFlight = {
      kind: 'no flight',
      duration: 120.004,
      rowCount: 12001,
      series: {
        altitude: { min: 236.45, max: 242.38, mean: 239.50109 },
        accelX: overview, accelY: overview, accelZ: overview, gyroX: overview, gyroY: overview, gyroZ: overview, pressure: overview, magnitude: overview,
        voltage: { min: -0.0001, max: 3.9, mean: 3.8912 },
      },
    };
    const rows = noFlightRows(log);
    expect(rows.facts).toEqual([
      { label: 'Duration', text: '120.00 s' },
      { label: 'Rows', text: '12001' },
    ]);
    const byName = Object.fromEntries(rows.series.map((row) => [row.series, row]));
    expect(byName.altitude).toEqual({ series: 'altitude', label: 'Altitude (m)', min: '236.45', max: '242.38', mean: '239.501' });
    expect(byName.voltage).toMatchObject({ label: 'Battery voltage (V)', min: '0.000', max: '3.900', mean: '3.8912' });
    expect(byName.gyroZ).toMatchObject({ min: '—', max: '—', mean: '—' });
  });
});

describe('comparedSummaryRows', () => {
  it('puts each flight in its own column, row by row', () => {
    const later = { ...summary, apogeeHeight: 100, burnTime: null };
    const rows = comparedSummaryRows([summary, later]);
    expect(rows.map((row) => row.label)).toEqual(flightSummaryRows(summary).map((row) => row.label));
    expect(rows[0]).toEqual({ label: 'Apogee', texts: ['312.4 m at 10.52 s', '100.0 m at 10.52 s'] });
    expect(rows.find((row) => row.label === 'Burn time')?.texts).toEqual(['1.28 s', '—']);
  });

  it('says which log holds no flight, with dashes for the flight figures it lacks', () => {
    const series = Object.fromEntries(valueSeries.map((name) => [name, { min: 0, max: 1, mean: 0.5 }])) as NoFlight['series'];
    const none: NoFlight = { kind: 'no flight', duration: 12, rowCount: 1200, series };
    const rows = comparedSummaryRows([summary, none]);
    const byLabel = Object.fromEntries(rows.map((row) => [row.label, row.texts]));
    expect(byLabel['Flight']).toEqual(['—', 'No flight detected in this log']);
    expect(byLabel['Apogee'][1]).toBe('—');
    expect(byLabel['Rows']).toEqual(['—', '1200']);
  });
});
