// The largest rate of climb between launch and apogee.
//
// Below Mach, read from the altitude as a careful hand would: the largest slope of
// a parabola fitted to the median-filtered altitude over ±0.25 s, among windows
// whose samples keep within 2 standard deviations of the barometer's noise (at
// least 2 m) of their parabola. A window holding a jump (a shock wave crossing
// the port, a pressure artefact of the boost) scatters far more and is left out.
// The fused estimate is not read for this: its accelerometer, read along a
// tilted rocket, overstates the vertical acceleration, and its integral carries
// that error to the peak.
// At burnout, where the peak lies, two parabolas joined there are read as well.
// When the estimate's speed passes Mach 0.7 the barometer is wrong at the peak,
// and the fused estimate's own peak (heightEstimate.ts) stands.
import { machLimit } from './heightEstimate';
import { leastSquares } from './leastSquares';
import { quadraticAt } from './localFit';
import { firstAtOrAfter, lastAtOrBefore, type Track } from './track';

const windowReach = 0.25;
const knotReach = 0.5;
const scatterFloor = 2;
const scatterBands = 2;
// A long climb is read at about this many windows.
const coarseWindows = 4000;

/**
 * The largest slope of the altitude over windows of ±0.25 s between `from` and
 * `to`, leaving out windows whose samples scatter about their parabola by more
 * than `scatter` (a jump or a shock inside the window); −∞ when none is left.
 */
function largestCleanSlope({ time, value }: Track, from: number, to: number, scatter: number): number {
  const first = firstAtOrAfter(time, from + windowReach);
  const last = lastAtOrBefore(time, to - windowReach);
  const stride = Math.max(1, Math.ceil((last - first + 1) / coarseWindows));
  let best = -Infinity;
  for (let i = first; i <= last; i += stride) {
    const lo = firstAtOrAfter(time, time[i] - windowReach);
    const hi = lastAtOrBefore(time, time[i] + windowReach);
    if (hi - lo < 4) continue;
    const shape = quadraticAt(time, value, lo, hi, time[i]);
    if (!shape || !(shape.slope > best)) continue;
    let squares = 0;
    for (let k = lo; k <= hi; k++) {
      const u = time[k] - time[i];
      squares += (value[k] - (shape.value + shape.slope * u + (shape.curvature / 2) * u * u)) ** 2;
    }
    if (Math.sqrt(squares / (hi - lo + 1)) <= scatter) best = shape.slope;
  }
  return best;
}

/**
 * The slope at `knot` of two parabolas joined there with the same height and
 * slope (the speed does not jump at burnout, the acceleration does), fitted over
 * ±0.5 s; NaN when they cannot be, or when the samples scatter about them by more
 * than `scatter`. Windows of ±0.25 s either side of a burnout round its peak off.
 */
function slopeAtKnot({ time, value }: Track, knot: number, start: number, end: number, scatter: number): number {
  const from = firstAtOrAfter(time, Math.max(start, knot - knotReach));
  const to = lastAtOrBefore(time, Math.min(end, knot + knotReach));
  if (to - from < 6) return NaN;
  const base = value[from];
  const basis = (t: number, x: Float64Array) => {
    const u = (t - knot) / knotReach;
    x[0] = 1;
    x[1] = u;
    x[2] = u < 0 ? u * u : 0;
    x[3] = u < 0 ? 0 : u * u;
  };
  const fit = leastSquares(to - from + 1, 4, (row, x) => {
    basis(time[from + row], x);
    return value[from + row] - base;
  });
  if (!fit || !(Math.sqrt(fit.residualSquares / (to - from + 1)) <= scatter)) return NaN;
  return fit.coefficients[1] / knotReach;
}

function largestWithin(time: Float64Array, values: Float64Array, from: number, to: number): number {
  const first = firstAtOrAfter(time, from);
  const last = lastAtOrBefore(time, to);
  let best = -Infinity;
  for (let i = first; i <= last; i++) if (values[i] > best) best = values[i];
  return best;
}

export interface SpeedEstimate {
  time: Float64Array;
  speed: Float64Array;
}

/** The largest rate of climb, m/s; null when the ascent is too short to read one. */
export function maxVerticalSpeed(altitude: Track, estimate: SpeedEstimate, barometerNoise: number, launchTime: number, burnoutTime: number | null, topTime: number): number | null {
  const peak = largestWithin(estimate.time, estimate.speed, launchTime, topTime);
  if (peak < machLimit) {
    const scatter = Math.max(scatterFloor, scatterBands * barometerNoise);
    const atBurnout = burnoutTime === null ? NaN : slopeAtKnot(altitude, burnoutTime, launchTime, topTime, scatter);
    const clean = Math.max(largestCleanSlope(altitude, launchTime, topTime, scatter), Number.isNaN(atBurnout) ? -Infinity : atBurnout);
    if (Number.isFinite(clean) && clean > 0) return clean;
  }
  return Number.isFinite(peak) ? peak : null;
}
