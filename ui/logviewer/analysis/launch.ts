// Launch: where sustained thrust starts, or, in a log whose accelerometer tells
// nothing (it reads 1 g throughout), where the altitude leaves the pad.
//
// Thrust: the first stretch of at least 0.2 s (and three samples) in which the
//   accelerometer's magnitude (five-sample median) stays above 1.25 g, confirmed
//   by the altitude climbing 5 m above where it stood within the next 10 s: a
//   stretch that is not (the tag shaken on a desk, a knock) is passed over. 1.25 g
//   takes the gentlest boosts (about 1.5 g) and leaves a tag carried about below
//   it. Launch is then moved back to the first sample of the rise: the first of
//   the samples before the stretch that all read more than the rest level
//   (the median magnitude of the 2 s before) plus 0.05 g. So it is placed where the
//   thrust starts, not where it crosses a threshold; the threshold is raised to
//   four times the rest level's scatter where a coarse accelerometer needs it,
//   and launch is placed between the two samples where the rise crosses it.
// Climb (no thrust in the log): the first time the altitude stands 10 m above its
//   lowest point of the 60 s before. The pad is the median altitude of the 10 s
//   before that lowest point; launch is where the altitude left the pad's band
//   (its spread, at least 1 m): going back from the lowest point when that point
//   lies below the band (the dip a barometer shows as the rocket leaves), or back
//   from the climb otherwise.
import { standardGravity } from './gravity';
import type { FlightData } from './flightData';
import { spread } from './branchless';
import { medianOf } from './middleValue';
import { slidingMaximum, slidingMinimum, type SlidingExtreme } from './slidingExtreme';
import { firstAtOrAfter, lastAtOrBefore, type Track } from './track';

const rules = {
  thrust: 1.25 * standardGravity,
  thrustSeconds: 0.2,
  thrustSamples: 3,
  riseAboveRest: 0.05 * standardGravity,
  restSeconds: 2,
  confirmingClimb: 5,
  confirmingSeconds: 10,
  climbHeight: 10,
  climbSeconds: 60,
  padSeconds: 10,
  padBand: 1,
  dipRecoverySeconds: 0.5,
} as const;

export interface Launch {
  time: number;
  by: 'boost' | 'climb';
  /** The log's first row is already in flight. */
  startsInFlight: boolean;
  /**
   * From when the barometer reads the climb: after the dip it shows as the rocket
   * leaves (and half a second for its recovery), else from launch.
   */
  climbReadFrom: number;
}


interface Run {
  start: number;
  end: number;
}

/** The first stretch from `from` above the thrust level that lasts long enough. */
function thrustRun({ time, magnitude }: { time: Float64Array; magnitude: Float64Array }, from: number): Run | null {
  let start = -1;
  for (let i = from; i < magnitude.length; i++) {
    if (!(magnitude[i] > rules.thrust)) {
      if (start >= 0 && i - start >= rules.thrustSamples && time[i - 1] - time[start] >= rules.thrustSeconds) return { start, end: i };
      start = -1;
      continue;
    }
    if (start < 0) start = i;
  }
  const n = magnitude.length;
  return start >= 0 && n - start >= rules.thrustSamples && time[n - 1] - time[start] >= rules.thrustSeconds ? { start, end: n } : null;
}

function climbsAfter(altitude: Track, highest: SlidingExtreme, time: number): boolean {
  const at = firstAtOrAfter(altitude.time, time);
  const before = firstAtOrAfter(altitude.time, time - 1);
  const level = at > before ? medianOf(altitude.value, before, at) : altitude.value[Math.min(at, altitude.value.length - 1)];
  const top = highest.indexOver(at, lastAtOrBefore(altitude.time, time + rules.confirmingSeconds));
  return top >= 0 && altitude.value[top] >= level + rules.confirmingClimb;
}

/** Where the rise to `run` starts: its time, between samples, and whether the log's first sample is already in it. */
function thrustStart(force: FlightData['force'], run: Run): { time: number; atFirstRow: boolean } {
  const { time, magnitude } = force;
  const restFrom = firstAtOrAfter(time, time[run.start] - rules.restSeconds);
  let threshold = standardGravity + rules.riseAboveRest;
  if (run.start - restFrom >= 3) {
    const rest = medianOf(magnitude, restFrom, run.start);
    let deviation = 0;
    for (let i = restFrom; i < run.start; i++) deviation += Math.abs(magnitude[i] - rest);
    // The rest level's own noise (a coarse accelerometer) must not pass for thrust.
    threshold = Math.min(rest, 1.1 * standardGravity) + Math.max(rules.riseAboveRest, (4 * 1.25 * deviation) / (run.start - restFrom));
  }
  let k = run.start;
  while (k > 0 && magnitude[k - 1] > threshold) k--;
  if (k === 0) return { time: time[0], atFirstRow: true };
  // The median may lead the rise by two samples where the rate steps up at launch: the
  // readings themselves place it, between the last at rest and the first above.
  const reading = (i: number) => Math.hypot(force.x[i], force.y[i], force.z[i]);
  for (let i = Math.max(1, k - 2); i <= Math.min(run.start, k + 2); i++) {
    if (reading(i) > threshold && reading(i - 1) <= threshold) {
      k = i;
      break;
    }
  }
  const [t0, t1, v0, v1] = [time[k - 1], time[k], reading(k - 1), reading(k)];
  return { time: v1 > v0 ? t0 + ((t1 - t0) * (threshold - v0)) / (v1 - v0) : t1, atFirstRow: false };
}

function thrustLaunch({ force, altitude }: FlightData): Launch | null {
  if (altitude.time.length === 0) return null;
  let highest: SlidingExtreme | undefined;
  for (let from = 0; ; ) {
    const run = thrustRun(force, from);
    if (!run) return null;
    highest ??= slidingMaximum(altitude.value);
    if (climbsAfter(altitude, highest, force.time[run.start])) {
      const start = thrustStart(force, run);
      return { time: start.time, by: 'boost', startsInFlight: start.atFirstRow, climbReadFrom: start.time };
    }
    from = run.end;
  }
}

function climbLaunch({ altitude: { time, value } }: FlightData): Launch | null {
  // Most logs without a boost never move 10 m at all: one pass tells.
  if (!(spread(value) >= rules.climbHeight)) return null;
  const lowest = slidingMinimum(value);
  let windowStart = 0;
  for (let i = 0; i < value.length; i++) {
    while (time[windowStart] < time[i] - rules.climbSeconds) windowStart++;
    const bottom = lowest.indexOver(windowStart, i);
    if (value[i] - value[bottom] < rules.climbHeight) continue;
    const padFrom = firstAtOrAfter(time, time[bottom] - rules.padSeconds);
    if (bottom - padFrom < 3) return { time: time[0], by: 'climb', startsInFlight: true, climbReadFrom: time[0] };
    const pad = medianOf(value, padFrom, bottom);
    const band = Math.max(rules.padBand, spreadAround(value, padFrom, bottom, pad));
    const dipped = value[bottom] < pad - band;
    let left = dipped ? bottom : i;
    while (left > 0 && Math.abs(value[left - 1] - pad) > band) left--;
    let clear = bottom;
    while (dipped && clear < i && value[clear] <= pad + band) clear++;
    return { time: time[left], by: 'climb', startsInFlight: left === 0, climbReadFrom: dipped ? time[clear] + rules.dipRecoverySeconds : time[left] };
  }
  return null;
}

/** Three standard deviations of values from..to-1 around `centre`. */
function spreadAround(values: Float64Array, from: number, to: number, centre: number): number {
  let squares = 0;
  for (let i = from; i < to; i++) squares += (values[i] - centre) ** 2;
  return 3 * Math.sqrt(squares / (to - from));
}

/** The launch of the log's flight; null when the log holds none. */
export function findLaunch(data: FlightData): Launch | null {
  return thrustLaunch(data) ?? climbLaunch(data);
}
