// One summary against a reference: each figure, its margin (the reference's
// uncertainty or the floor, whichever is larger) and whether the app keeps it.
import type { FlightSummary } from '../../ui/logviewer/analysis/flightSummary';

interface Value {
  v: number;
  u: number;
}

export interface Reference {
  what?: string;
  rows?: number;
  not_told?: Record<string, string>;
  [figure: string]: unknown;
}

export interface ComparedFigure {
  figure: string;
  app: number | null;
  reference: number | null;
  uncertainty: number | null;
  margin: number | null;
  error: number | null;
  ok: boolean;
  note?: string;
}

const gravity = 9.80665;

// Each figure: the reference's key, the app's number, and the floor of its margin.
const figures: { figure: string; key: string; app: (s: FlightSummary) => number | null; floor: (reference: number) => number; toReference?: (v: number) => number }[] = [
  { figure: 'apogee height (m)', key: 'apogee_height_m', app: (s) => s.apogeeHeight, floor: (r) => Math.max(0.01 * r, 2) },
  { figure: 'apogee time (s)', key: 'apogee_s', app: (s) => s.apogeeTime, floor: () => 0.5 },
  { figure: 'time to apogee (s)', key: 'time_to_apogee_s', app: (s) => s.timeToApogee, floor: () => 0.5 },
  { figure: 'max vert. speed (m/s)', key: 'max_vertical_speed_mps', app: (s) => s.maxVerticalSpeed, floor: (r) => 0.05 * r },
  // The reference gives the sensor's peak; the rocket's own is that less 1 g for a near-vertical boost.
  { figure: 'max accel., own (m/s²)', key: 'max_accel_mps2', app: (s) => s.maxAcceleration, floor: (r) => 0.03 * r, toReference: (v) => v - gravity },
  { figure: 'sensor peak (m/s²)', key: 'max_accel_mps2', app: (s) => s.sensorPeakAcceleration, floor: (r) => 0.03 * r },
  { figure: 'burn time (s)', key: 'burn_time_s', app: (s) => s.burnTime, floor: () => 0.2 },
  { figure: 'flight time (s)', key: 'flight_time_s', app: (s) => s.flightTime, floor: () => 2 },
  { figure: 'lowest voltage (V)', key: 'lowest_voltage_v', app: (s) => s.lowestVoltage, floor: () => 0.02 },
  // The reference's launch is where the reading crosses 2 g; thrust starts a little before.
  { figure: 'launch (s)', key: 'launch_s', app: (s) => s.launchTime, floor: () => 0.1 },
  { figure: 'burnout (s)', key: 'burnout_s', app: (s) => s.burnoutTime, floor: () => 0.2 },
  { figure: 'touchdown (s)', key: 'touchdown_s', app: (s) => s.landingTime, floor: () => 2 },
];

function isValue(value: unknown): value is Value {
  return typeof value === 'object' && value !== null && typeof (value as Value).v === 'number';
}

export function compareWithReference(summary: FlightSummary, reference: Reference): ComparedFigure[] {
  return figures.map(({ figure, key, app, floor, toReference }) => {
    const mine = app(summary);
    const notTold = reference.not_told?.[key];
    const given = reference[key];
    // What the log cannot tell, the app must not show either.
    if (notTold !== undefined) return { figure, app: mine, reference: null, uncertainty: null, margin: null, error: null, ok: mine === null, note: notTold };
    if (!isValue(given)) return { figure, app: mine, reference: null, uncertainty: null, margin: null, error: null, ok: true, note: 'no reference' };
    const truth = toReference ? toReference(given.v) : given.v;
    const margin = Math.max(given.u, floor(truth));
    const error = mine === null ? null : Math.abs(mine - truth);
    return { figure, app: mine, reference: truth, uncertainty: given.u, margin, error, ok: error !== null && error <= margin };
  });
}
