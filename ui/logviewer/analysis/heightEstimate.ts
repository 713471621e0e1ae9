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
  padSeconds: 2,
  groundSpeed: 2,
  groundSeconds: 10,
} as const;

export interface HeightEstimate {
  /** The barometer's sample times. */
  time: Float64Array;
  height: Float64Array;
  speed: Float64Array;
  acceleration: Float64Array;
  /** When the ejection shock was felt, or null. */
  ejectionTime: number | null;
  /** Estimated from the barometer alone: the accelerometer told nothing. */
  barometerOnly: boolean;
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

// The run's state between samples; the loop over the log is alone in its function (see blocks.ts).
class EstimateRun {
  driven: boolean;
  descending = false;
  clock: number;
  peakSpeed = 0;
  skippedSince = NaN;
  lockedUntil = -Infinity;
  next = 0;
  ejectionTime: number | null = null;
  readonly filter: VerticalKalman;
  readonly barometerVariance: number;

  constructor(
    private readonly input: EstimateInput,
    private readonly out: HeightEstimate,
    from: number,
  ) {
    const { rawAltitude, along, barometerNoise } = input;
    this.barometerVariance = Math.max(parameters.barometerFloor, barometerNoise) ** 2;
    this.filter = new VerticalKalman(rawAltitude.value[from], this.barometerVariance, 1, 1);
    this.driven = along !== null;
    this.clock = rawAltitude.time[from];
    this.next = along ? firstAtOrAfter(along.time, this.clock) : 0;
  }

  /** On the ground again: descending mode, and the speed within 2 m/s of zero for 10 s. */
  stillSince = NaN;

  /** Whether the estimate may stop after this sample: the flight is over. */
  landed(t: number): boolean {
    if (!this.descending || Math.abs(this.filter.speed) > parameters.groundSpeed) {
      this.stillSince = NaN;
      return false;
    }
    if (Number.isNaN(this.stillSince)) this.stillSince = t;
    return t - this.stillSince >= parameters.groundSeconds;
  }

  /** Takes the accelerometer's samples up to `t`, each in its turn, until the accelerometer is left. */
  private accelerometerUpTo(t: number): void {
    const { along, force, launchTime } = this.input;
    if (!along) return;
    const { filter } = this;
    const times = along.time;
    const { x, y, z } = force;
    while (this.driven && this.next < times.length && times[this.next] <= t) {
      const j = this.next;
      const tj = times[j];
      filter.predict(tj - this.clock, parameters.drivenJerk, tj > launchTime ? parameters.speedWander : 0);
      if (tj > this.clock) this.clock = tj;
      const coasting = this.peakSpeed >= parameters.ejectionAfterSpeed && filter.acceleration < -standardGravity / 2 && filter.speed < parameters.ejectionSpeedShare * this.peakSpeed;
      if (coasting && x[j] * x[j] + y[j] * y[j] + z[j] * z[j] > parameters.ejectionShock * parameters.ejectionShock) {
        this.ejectionTime = tj;
        this.lockedUntil = tj + parameters.ejectionLockout;
        this.driven = false;
        this.descending = true;
        return;
      }
      if (tj > launchTime && filter.speed < parameters.descentSpeed) {
        this.driven = false;
        this.descending = true;
        return;
      }
      filter.measureAcceleration(along.value[j] - standardGravity, parameters.accelerometerVariance);
      this.next = j + 1;
    }
  }

  /** Whether to take this barometer reading (see the rules above). */
  private believes(reading: number, t: number): boolean {
    const { filter } = this;
    if (t < this.lockedUntil) return false;
    if (!this.driven) return true;
    if (filter.speed > machLimit) return false;
    if (filter.heightSurprise(reading, this.barometerVariance) <= parameters.surpriseLimit) {
      this.skippedSince = NaN;
      return true;
    }
    if (Number.isNaN(this.skippedSince)) this.skippedSince = t;
    if (t - this.skippedSince <= parameters.longestSkip) return false;
    this.skippedSince = NaN;
    return true;
  }

  step(i: number): void {
    const { filter, out } = this;
    const { launchTime } = this.input;
    const t = this.input.rawAltitude.time[i];
    const reading = this.input.rawAltitude.value[i];
    this.accelerometerUpTo(t);
    const jerk = this.driven ? parameters.drivenJerk : this.descending ? parameters.barometerDescentJerk : parameters.barometerAscentJerk;
    filter.predict(t - this.clock, jerk, this.driven && t > launchTime ? parameters.speedWander : 0);
    if (t > this.clock) this.clock = t;
    if (!this.driven && !this.descending && t > launchTime && filter.speed < parameters.descentSpeed) this.descending = true;
    if (this.believes(reading, t)) filter.measureHeight(reading, this.barometerVariance);
    out.height[i] = filter.height;
    out.speed[i] = filter.speed;
    out.acceleration[i] = filter.acceleration;
    if (t >= launchTime && filter.speed > this.peakSpeed) this.peakSpeed = filter.speed;
  }
}

/** Runs the estimate from sample `from` until the flight is over; returns the index after the last sample estimated. */
function runOver(run: EstimateRun, from: number, n: number, time: Float64Array): number {
  let i = from;
  while (i < n) {
    run.step(i);
    if (run.landed(time[i++])) break;
  }
  return i;
}

/**
 * The estimate from 2 s before launch, when the rocket rests on the pad, until it has
 * rested on the ground for 10 s; NaN outside that stretch, which the estimate does
 * not tell (and a long log spends most of its rows there).
 */
export function estimateHeight(input: EstimateInput): HeightEstimate {
  const { time } = input.rawAltitude;
  const n = time.length;
  const out: HeightEstimate = { time, height: new Float64Array(n), speed: new Float64Array(n), acceleration: new Float64Array(n), ejectionTime: null, barometerOnly: input.along === null };
  if (n === 0) return out;
  const from = firstAtOrAfter(time, input.launchTime - parameters.padSeconds);
  const run = new EstimateRun(input, out, from);
  const end = runOver(run, from, n, time);
  for (const column of [out.height, out.speed, out.acceleration]) {
    column.fill(NaN, 0, from);
    column.fill(NaN, end);
  }
  out.ejectionTime = run.ejectionTime;
  return out;
}
