// Launch, burnout, apogee and landing, found in a log's recorded values.
//
// Every rule reads the cleaned series of flightData.ts: rows with a finite time
// and value, in time order, the altitude through a five-sample running median.
// The acceleration is the magnitude of the three axes in m/s² (1 g at rest);
// g is 9.80665 m/s².
//
// Launch: the first sample of the first run of at least three consecutive
//   samples above 2 g, confirmed by the altitude rising 5 m above the pad within
//   the next 10 s; a run that is not (a knock, the tag shaken on a desk) is passed
//   over and the search goes on after it. A log with no confirmed boost can still
//   hold a flight without one (a slow climb: a balloon, a lift, a long simulated
//   flight): the first time the altitude stands 10 m above its lowest point of
//   the 60 s before; launch is then where the climb left that lowest level: the
//   sample after the last one within 0.5 m of it.
// Pad: the mean altitude before launch (the first altitude when launch is the
//   first row).
// Burnout (boosted launches only): the first sample of the first run of at least
//   three samples below 1 g after launch and before apogee. A coast whose drag
//   alone reads more than 1 g finds burnout late; a thrust that tails off, at the
//   point where it falls below 1 g.
// Apogee: the highest altitude after launch, refined by a parabola fitted by
//   least squares to the altitude from 1 s before it to 0.5 s after it (and after
//   burnout): its vertex when it lies within that stretch, which keeps noise
//   from lifting the apogee and places it between rows.
// Landing: the altitude smoothed by a running mean over ±0.25 s comes within 1 m
//   of its final value (the mean of the last 50 samples) and stays there to the
//   end of the log. Since that is reached while still up to 1 m up, landing is
//   then moved on by the time the descent takes for the rest at the mean descent
//   rate from 2 s after apogee to that point (the rate the summary shows). A log
//   that ends during the descent shows its landing at its end.
//
// A run of three samples and the median both mean one or two wild samples in a
// row never make, move or hide an event.
import type { FlightData } from './flightData';
import { spread } from './branchless';
import { quadraticAt } from './localFit';
import { slidingMaximum, slidingMinimum, type SlidingExtreme } from './slidingExtreme';
import { firstAtOrAfter, lastAtOrBefore, type Track } from './track';

export const standardGravity = 9.80665;

const rules = {
  launchAcceleration: 2 * standardGravity,
  burnoutAcceleration: standardGravity,
  minimumRun: 3,
  confirmingClimb: 5,
  confirmingSeconds: 10,
  climbHeight: 10,
  climbSeconds: 60,
  climbStartBand: 0.5,
  apogeeFitBefore: 1,
  apogeeFitAfter: 0.5,
  landingSmoothingSeconds: 0.25,
  landingBand: 1,
  finalSamples: 50,
  descentDelaySeconds: 2,
} as const;

export interface FlightEvents {
  launchTime: number;
  /** Boost: found by its acceleration; climb: by the altitude alone (no burnout then). */
  launchBy: 'boost' | 'climb';
  burnoutTime: number | null;
  apogeeTime: number;
  landingTime: number | null;
  /** Mean altitude before launch, m. */
  padAltitude: number;
  /** Altitude at apogee, m (not above the pad). */
  apogeeAltitude: number;
  /** Mean descent from 2 s after apogee to landing, m/s; null when landing comes sooner. */
  descentRate: number | null;
}

interface Run {
  start: number;
  end: number;
}

/**
 * The first run of at least three consecutive samples from `from` (before `to`)
 * above `threshold`, or below it when `side` is −1.
 */
function firstRun(values: Float64Array, from: number, to: number, threshold: number, side: 1 | -1): Run | null {
  const limit = side * threshold;
  let start = -1;
  for (let i = from; i < to; i++) {
    if (!(side * values[i] > limit)) {
      start = -1;
      continue;
    }
    if (start < 0) start = i;
    if (i - start + 1 >= rules.minimumRun) {
      let end = i + 1;
      while (end < to && side * values[end] > limit) end++;
      return { start, end };
    }
  }
  return null;
}

function padAltitude(data: FlightData, launchTime: number): number {
  const before = firstAtOrAfter(data.altitude.time, launchTime);
  return before === 0 ? data.altitude.value[0] : data.altitudeSums[before] / before;
}

function boostLaunch(data: FlightData): number | null {
  const { acceleration, altitude } = data;
  let highest: SlidingExtreme | undefined;
  let from = 0;
  for (;;) {
    const run = firstRun(acceleration.value, from, acceleration.value.length, rules.launchAcceleration, 1);
    if (!run) return null;
    const time = acceleration.time[run.start];
    highest ??= slidingMaximum(altitude.value);
    const top = highest.indexOver(firstAtOrAfter(altitude.time, time), lastAtOrBefore(altitude.time, time + rules.confirmingSeconds));
    if (top >= 0 && altitude.value[top] >= padAltitude(data, time) + rules.confirmingClimb) return time;
    from = run.end;
  }
}

function climbLaunch({ altitude: { time, value } }: FlightData): number | null {
  // Most logs without a boost never move 10 m at all: one pass tells.
  if (!(spread(value) >= rules.climbHeight)) return null;
  const lowest = slidingMinimum(value);
  let windowStart = 0;
  for (let i = 0; i < value.length; i++) {
    while (time[windowStart] < time[i] - rules.climbSeconds) windowStart++;
    const bottom = lowest.indexOver(windowStart, i);
    if (value[i] - value[bottom] < rules.climbHeight) continue;
    let left = i - 1;
    while (left > bottom && value[left] > value[bottom] + rules.climbStartBand) left--;
    return time[left + 1];
  }
  return null;
}

function burnout({ acceleration }: FlightData, launchTime: number, apogeeTime: number): number | null {
  const from = firstAtOrAfter(acceleration.time, launchTime);
  const to = firstAtOrAfter(acceleration.time, apogeeTime);
  const run = firstRun(acceleration.value, from, to, rules.burnoutAcceleration, -1);
  return run ? acceleration.time[run.start] : null;
}

interface Apogee {
  time: number;
  altitude: number;
}

function highestAfter({ value }: Track, from: number): number {
  let top = from;
  for (let i = from + 1; i < value.length; i++) if (value[i] > value[top]) top = i;
  return top;
}

function refinedApogee({ time, value }: Track, top: number, notBefore: number): Apogee {
  const sample = { time: time[top], altitude: value[top] };
  const from = firstAtOrAfter(time, Math.max(notBefore, sample.time - rules.apogeeFitBefore));
  const to = lastAtOrBefore(time, sample.time + rules.apogeeFitAfter);
  const shape = quadraticAt(time, value, from, to, sample.time);
  if (!shape || !(shape.curvature < 0)) return sample;
  const offset = -shape.slope / shape.curvature;
  if (!(sample.time + offset >= time[from] && sample.time + offset <= time[to])) return sample;
  return { time: sample.time + offset, altitude: shape.value + (shape.slope * offset) / 2 };
}

/** Running mean of each sample with those within `reach` seconds either side. */
function runningMean({ time }: Track, sums: Float64Array, reach: number): Float64Array {
  const n = time.length;
  const out = new Float64Array(n);
  let low = 0;
  let high = 0;
  for (let i = 0; i < n; i++) {
    while (time[low] < time[i] - reach) low++;
    while (high + 1 < n && time[high + 1] <= time[i] + reach) high++;
    out[i] = (sums[high + 1] - sums[low]) / (high + 1 - low);
  }
  return out;
}

function valueAt(time: Float64Array, values: Float64Array, t: number): number {
  const after = firstAtOrAfter(time, t);
  if (after === 0) return values[0];
  if (after === time.length) return values[after - 1];
  const before = after - 1;
  const span = time[after] - time[before];
  return span > 0 ? values[before] + ((values[after] - values[before]) * (t - time[before])) / span : values[after];
}

/**
 * The altitude the log ends at: the mean of its last 50 filtered samples (a
 * count, not a time, so that a lone last row, say one whose time is a dropped
 * bit, does not stand for it alone).
 */
function finalLevel({ altitude: { value }, altitudeSums }: FlightData): number {
  const n = value.length;
  const count = Math.min(n, rules.finalSamples);
  return (altitudeSums[n] - altitudeSums[n - count]) / count;
}

/** The first index from which every value to the end lies within `band` of `level`. */
function firstOfLastStretchNear(values: Float64Array, level: number, band: number): number {
  let entry = values.length - 1;
  while (entry > 0 && Math.abs(values[entry - 1] - level) <= band) entry--;
  return entry;
}

interface Landing {
  time: number;
  descentRate: number | null;
}

function landing(data: FlightData, apogee: Apogee): Landing | null {
  const { time } = data.altitude;
  const smooth = runningMean(data.altitude, data.altitudeSums, rules.landingSmoothingSeconds);
  const final = finalLevel(data);
  const entry = firstOfLastStretchNear(smooth, final, rules.landingBand);
  if (time[entry] <= apogee.time) return null;
  const rateFrom = apogee.time + rules.descentDelaySeconds;
  if (time[entry] <= rateFrom) return { time: time[entry], descentRate: null };
  const descentRate = (valueAt(time, smooth, rateFrom) - smooth[entry]) / (time[entry] - rateFrom);
  const rest = descentRate > 0 ? Math.max(0, smooth[entry] - final) / descentRate : 0;
  return { time: time[entry] + rest, descentRate };
}

/** The flight's events; null when the log holds no launch. */
export function detectFlightEvents(data: FlightData): FlightEvents | null {
  const boosted = boostLaunch(data);
  const launchTime = boosted ?? climbLaunch(data);
  if (launchTime === null) return null;
  const { altitude } = data;
  const launchIndex = firstAtOrAfter(altitude.time, launchTime);
  if (launchIndex >= altitude.time.length) return null;
  const top = highestAfter(altitude, launchIndex);
  const roughApogeeTime = altitude.time[top];
  const burnoutTime = boosted === null ? null : burnout(data, launchTime, roughApogeeTime);
  const apogee = refinedApogee(altitude, top, burnoutTime ?? launchTime);
  const landed = landing(data, apogee);
  return {
    launchTime,
    launchBy: boosted === null ? 'climb' : 'boost',
    burnoutTime,
    apogeeTime: apogee.time,
    landingTime: landed?.time ?? null,
    padAltitude: padAltitude(data, launchTime),
    apogeeAltitude: apogee.altitude,
    descentRate: landed?.descentRate ?? null,
  };
}
