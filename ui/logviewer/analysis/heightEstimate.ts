// One estimate of height, vertical speed and vertical acceleration over the whole
// log, fusing the accelerometer and the barometer as a flight computer does
// (verticalKalman.ts), in time order over both sensors' samples.
//
// The accelerometer drives the estimate from the start of the log through the
// boost and the coast: its reading along the flight less 1 g is the vertical
// acceleration of a near-vertical flight, sample by sample, with no lag. The
// barometer corrects the height (and through it the speed) where it is clean:
// - not while the estimate's own speed exceeds 240 m/s (Mach 0.7): near and
//   above Mach the static pressure is wrong by hundreds of metres;
// - not when a reading lies more than 5 standard deviations from the prediction
//   (a shock wave crossing the port, a gust): such readings are skipped, for at
//   most 1 s in a row, after which the barometer is believed again;
// - not for 2 s after the ejection shock: the charge's pressure pulse and the open
//   airframe lift the barometric altitude by tens of metres at a speed near zero.
// The ejection is the first reading of more than 3 g in the coast (the estimate
// slowing by more than g/2) once the estimate has climbed faster than 10 m/s and
// slowed to under 30 % of that peak (so neither the boost nor a shock early in
// the coast is taken for it). From the ejection on, or once the estimate falls faster than
// 10 m/s, the accelerometer is left (the rocket tumbles, hangs from a parachute,
// lands) and the barometer leads, the acceleration then wandering slowly.
// A log whose accelerometer tells nothing (it reads 1 g throughout) is estimated
// from the barometer alone, with a jerk strong enough to follow a boost.
//
// Parameters, and why:
// - the barometer's variance: its noise on the pad (the spread of its readings
//   around their five-sample median), at least (0.3 m)²;
// - the accelerometer's variance, (1.5 m/s²)²: its noise, and what a tilted flight
//   puts between the reading along the rocket and the vertical;
// - a speed error the acceleration does not explain, 20 (m/s²)²·s, in flight
//   while the accelerometer drives: the reading along a tilted rocket overstates
//   the vertical acceleration, and the barometer must be able to pull the speed
//   back within a second or two;
// - the jerk's density while the accelerometer drives, 10⁴ (m/s³)²·s: the
//   acceleration follows each reading, a motor's start and end included;
// - with the barometer alone, 300 in the ascent (a boost's start is still followed
//   within tenths of a second) and 3 in the descent (a parachute's fall is steady).
import { standardGravity } from './gravity';
import type { ForceTrack } from './flightData';
import type { AlongFlight } from './flightAxis';
import { firstAtOrAfter, type Track } from './track';
import { VerticalKalman } from './verticalKalman';

/** The speed from which the barometer is not believed, m/s (Mach 0.7). */
export const machLimit = 240;

const parameters = {
  barometerFloor: 0.3,
  accelerometerVariance: 1.5 * 1.5,
  drivenJerk: 1e4,
  speedWander: 20,
  barometerAscentJerk: 300,
  barometerDescentJerk: 3,
  surpriseLimit: 5,
  longestSkip: 1,
  ejectionShock: 3 * standardGravity,
  ejectionSpeedShare: 0.3,
  ejectionAfterSpeed: 10,
  ejectionLockout: 2,
  descentSpeed: -10,
} as const;

export interface HeightEstimate {
  /** The barometer's sample times. */
  time: Float64Array;
  height: Float64Array;
  speed: Float64Array;
  acceleration: Float64Array;
  /** When the ejection shock was felt, or null. */
  ejectionTime: number | null;
}

export interface EstimateInput {
  rawAltitude: Track;
  /** The specific force along the flight; null when the accelerometer tells nothing. */
  along: AlongFlight | null;
  force: ForceTrack;
  launchTime: number;
  /** The barometer's standard deviation, m. */
  barometerNoise: number;
}

function shockAt(force: ForceTrack, j: number): number {
  return Math.hypot(force.x[j], force.y[j], force.z[j]);
}

export function estimateHeight({ rawAltitude, along, force, launchTime, barometerNoise }: EstimateInput): HeightEstimate {
  const { time, value } = rawAltitude;
  const n = time.length;
  const out: HeightEstimate = { time, height: new Float64Array(n), speed: new Float64Array(n), acceleration: new Float64Array(n), ejectionTime: null };
  if (n === 0) return out;
  const barometerVariance = Math.max(parameters.barometerFloor, barometerNoise) ** 2;
  const filter = new VerticalKalman(value[0], barometerVariance, 1, 1);
  let driven = along !== null;
  let descending = false;
  let clock = time[0];
  let peakSpeed = 0;
  let skippedSince = NaN;
  let lockedUntil = -Infinity;
  let j = along ? firstAtOrAfter(along.time, clock) : 0;
  for (let i = 0; i < n; i++) {
    const t = time[i];
    // The accelerometer's samples up to this reading, each in its turn.
    while (driven && along && j < along.time.length && along.time[j] <= t) {
      const tj = along.time[j];
      filter.predict(tj - clock, parameters.drivenJerk, tj > launchTime ? parameters.speedWander : 0);
      clock = Math.max(clock, tj);
      if (peakSpeed >= parameters.ejectionAfterSpeed && filter.acceleration < -standardGravity / 2 && filter.speed < parameters.ejectionSpeedShare * peakSpeed && shockAt(force, j) > parameters.ejectionShock) {
        out.ejectionTime = tj;
        lockedUntil = tj + parameters.ejectionLockout;
        driven = false;
        descending = true;
        break;
      }
      if (tj > launchTime && filter.speed < parameters.descentSpeed) {
        driven = false;
        descending = true;
        break;
      }
      filter.measureAcceleration(along.value[j] - standardGravity, parameters.accelerometerVariance);
      j++;
    }
    const jerk = driven ? parameters.drivenJerk : descending ? parameters.barometerDescentJerk : parameters.barometerAscentJerk;
    filter.predict(t - clock, jerk, driven && t > launchTime ? parameters.speedWander : 0);
    clock = Math.max(clock, t);
    if (!driven && !descending && t > launchTime && filter.speed < parameters.descentSpeed) descending = true;
    const believed = t >= lockedUntil && !(driven && filter.speed > machLimit) && believable(filter, value[i], barometerVariance, driven, t);
    if (believed) filter.measureHeight(value[i], barometerVariance);
    out.height[i] = filter.height;
    out.speed[i] = filter.speed;
    out.acceleration[i] = filter.acceleration;
    if (t >= launchTime && filter.speed > peakSpeed) peakSpeed = filter.speed;
  }
  return out;

  function believable(kalman: VerticalKalman, reading: number, variance: number, gated: boolean, t: number): boolean {
    if (!gated || kalman.heightSurprise(reading, variance) <= parameters.surpriseLimit) {
      skippedSince = NaN;
      return true;
    }
    if (Number.isNaN(skippedSince)) skippedSince = t;
    if (t - skippedSince <= parameters.longestSkip) return false;
    skippedSince = NaN;
    return true;
  }
}
