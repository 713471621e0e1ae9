// The largest rate of climb between launch and apogee, from the (median-filtered)
// altitude alone.
//
// Within a phase of constant thrust (the boost, the coast) the rate at a sample
// is the slope there of a parabola fitted by least squares to the altitude
// within ±0.5 s of it; only samples whose whole ±0.5 s lies inside the phase
// are read, since a window across a change of thrust rounds the peak off and a
// window cut short at one end is several times noisier.
// The peak itself, at burnout, is read from one fit across it: two parabolas
// meeting at burnout with the same height and slope (the speed does not jump,
// the acceleration does), over 1 s either side (within the boost and the
// coast). Its slope there is the speed at burnout, from both sides' samples and
// without rounding.
import { leastSquares } from './leastSquares';
import { quadraticAt } from './localFit';
import { firstAtOrAfter, lastAtOrBefore, type Track } from './track';

const speedReachSeconds = 0.5;
const knotReachSeconds = 1;

// A long phase is first read at about this many samples, then sample by sample
// around the fastest of them.
const coarseSamples = 2000;

function centredSlope({ time, value }: Track, i: number): number {
  const from = firstAtOrAfter(time, time[i] - speedReachSeconds);
  const to = lastAtOrBefore(time, time[i] + speedReachSeconds);
  return quadraticAt(time, value, from, to, time[i])?.slope ?? NaN;
}

/** The fastest centred slope among samples whose window lies within [start, end]; −∞ when none does. */
function fastestWithin(track: Track, start: number, end: number): number {
  const first = firstAtOrAfter(track.time, start + speedReachSeconds);
  const last = lastAtOrBefore(track.time, end - speedReachSeconds);
  const stride = Math.max(1, Math.ceil((last - first + 1) / coarseSamples));
  let best = -Infinity;
  let bestAt = first;
  for (let i = first; i <= last; i += stride) {
    const slope = centredSlope(track, i);
    if (slope > best) [best, bestAt] = [slope, i];
  }
  for (let i = Math.max(first, bestAt - stride + 1); stride > 1 && i <= Math.min(last, bestAt + stride - 1); i++) {
    const slope = centredSlope(track, i);
    if (slope > best) best = slope;
  }
  return best;
}

/** The slope at `knot` of two parabolas joined there, fitted over [start, end]; −∞ when they cannot be. */
function slopeAtKnot({ time, value }: Track, knot: number, start: number, end: number): number {
  const from = firstAtOrAfter(time, Math.max(start, knot - knotReachSeconds));
  const to = lastAtOrBefore(time, Math.min(end, knot + knotReachSeconds));
  const base = value[from];
  const fit = leastSquares(to - from + 1, 4, (row, x) => {
    const u = (time[from + row] - knot) / knotReachSeconds;
    x[0] = 1;
    x[1] = u;
    x[2] = u < 0 ? u * u : 0;
    x[3] = u < 0 ? 0 : u * u;
    return value[from + row] - base;
  });
  return fit ? fit.coefficients[1] / knotReachSeconds : -Infinity;
}

// Burnout is known as the first sample after it: the knot is put halfway back to
// the sample before, where it lies on average.
function knotBefore(time: Float64Array, burnoutTime: number): number {
  const k = firstAtOrAfter(time, burnoutTime);
  return k > 0 && k < time.length ? (time[k - 1] + time[k]) / 2 : burnoutTime;
}

/** The largest rate of climb, m/s; null when the ascent is too short to read one. */
export function maxVerticalSpeed(altitude: Track, launchTime: number, burnoutTime: number | null, apogeeTime: number): number | null {
  let best: number;
  if (burnoutTime === null) best = fastestWithin(altitude, launchTime, apogeeTime);
  else {
    best = Math.max(
      fastestWithin(altitude, launchTime, burnoutTime),
      fastestWithin(altitude, burnoutTime, apogeeTime),
      slopeAtKnot(altitude, knotBefore(altitude.time, burnoutTime), launchTime, apogeeTime),
    );
  }
  return Number.isFinite(best) ? best : null;
}
