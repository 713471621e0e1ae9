// Launch, burnout, apogee and touchdown, found as a flight computer finds them:
// from one estimate of height and vertical speed that fuses the accelerometer
// and the barometer (heightEstimate.ts), and from the accelerometer's reading
// along the flight (flightAxis.ts). Each event has its own module, which says how.
//
// The pad is the median altitude of the 5 s before launch. A log that starts in
// flight has no pad: the ground it lands on stands for it, or, when it does not
// land either, its first altitude.
import { alongFlight, longAxis } from './flightAxis';
import { findApogee, speedCrossing } from './apogee';
import { findBurnout } from './burnout';
import type { FlightData } from './flightData';
import { standardGravity } from './gravity';
import { estimateHeight, type HeightEstimate } from './heightEstimate';
import { findLaunch } from './launch';
import { medianOf } from './middleValue';
import { findTouchdown } from './touchdown';
import { spread } from './branchless';
import { firstAtOrAfter, lastAtOrBefore, type Track } from './track';


const padSeconds = 5;
// An accelerometer that never moves this far from its mean tells nothing of a flight.
const accelerometerSpan = 0.3 * standardGravity;
const descentRateDelaySeconds = 2;

export interface FlightEvents {
  launchTime: number;
  /** Boost: found by its thrust; climb: by the altitude alone (no burnout then). */
  launchBy: 'boost' | 'climb';
  /** The log's first row is already in flight: launch stands at it. */
  startsInFlight: boolean;
  /** From when the barometer reads the climb (after a dip at launch). */
  climbReadFrom: number;
  burnoutTime: number | null;
  /** Null when the log ends still climbing. */
  apogeeTime: number | null;
  landingTime: number | null;
  /** Altitude of the pad, m. */
  padAltitude: number;
  /** Altitude at apogee, m (not above the pad); null without an apogee. */
  apogeeAltitude: number | null;
  /** Mean descent from 2 s after apogee to touchdown, m/s; null without both. */
  descentRate: number | null;
  /** Height above the pad at the log's last row, m, when the log ends in the air; null on the ground. */
  endHeight: number | null;
  /** How the log ends: on the ground, or still in the air. */
  endsIn: 'ground' | 'climb' | 'descent';
}

export interface FlightAnalysis {
  events: FlightEvents;
  estimate: HeightEstimate;
  /** The barometer's standard deviation on the pad, m. */
  barometerNoise: number;
  /** The specific force along the flight, or null when the accelerometer tells nothing. */
  along: ReturnType<typeof alongFlight> | null;
}

/** The barometer's noise on the pad: the mean distance of its readings from their median, as a standard deviation. */
function barometerNoise({ rawAltitude, altitude }: FlightData, launchTime: number): number {
  const { time } = rawAltitude;
  let to = firstAtOrAfter(time, launchTime);
  let from = firstAtOrAfter(time, launchTime - 10);
  if (to - from < 10) [from, to] = [0, Math.min(time.length, 200)];
  let sum = 0;
  // Each reading counts for at most 5 m, so that one wild reading does not pass for noise.
  for (let i = from; i < to; i++) sum += Math.min(5, Math.abs(rawAltitude.value[i] - altitude.value[i]));
  return to > from ? (1.25 * sum) / (to - from) : 0;
}

function medianOver({ time, value }: Track, from: number, to: number): number {
  return medianOf(value, firstAtOrAfter(time, from), lastAtOrBefore(time, to) + 1);
}

function valueAt({ time, value }: Track, t: number): number {
  const after = firstAtOrAfter(time, t);
  if (after === 0) return value[0];
  if (after === time.length) return value[after - 1];
  const before = after - 1;
  const span = time[after] - time[before];
  return span > 0 ? value[before] + ((value[after] - value[before]) * (t - time[before])) / span : value[after];
}

/** The flight's events and the estimate they were found on; null when the log holds no launch. */
export function analyseFlight(data: FlightData): FlightAnalysis | null {
  const launch = findLaunch(data);
  const { altitude, force } = data;
  if (!launch || firstAtOrAfter(altitude.time, launch.time) >= altitude.time.length) return null;
  const tells = force.time.length > 2 && spread(force.magnitude) > accelerometerSpan;
  const along = tells ? alongFlight(force, longAxis(force, launch.time, launch.by === 'boost')) : null;
  const noise = barometerNoise(data, launch.time);
  const estimate = estimateHeight({ rawAltitude: data.altitude, along, force, launchTime: launch.time, barometerNoise: noise });

  const crossing = along && launch.by === 'boost' ? findBurnout(along, launch.time, speedCrossing(estimate, launch.time) ?? Infinity) : null;
  const apogee = findApogee(altitude, estimate, crossing ?? launch.time);
  const touchdown = apogee ? findTouchdown(altitude, apogee.time, noise) : null;
  const lastAltitude = altitude.value[altitude.value.length - 1];
  const padAltitude = launch.startsInFlight ? (touchdown?.ground ?? altitude.value[0]) : padBefore(altitude, launch.time);
  const rateFrom = apogee ? apogee.time + descentRateDelaySeconds : NaN;
  const descentRate = touchdown && apogee && touchdown.time > rateFrom ? (valueAt(altitude, rateFrom) - touchdown.ground) / (touchdown.time - rateFrom) : null;
  return {
    estimate,
    along,
    barometerNoise: noise,
    events: {
      launchTime: launch.time,
      launchBy: launch.by,
      startsInFlight: launch.startsInFlight,
      climbReadFrom: launch.climbReadFrom,
      burnoutTime: crossing,
      apogeeTime: apogee?.time ?? null,
      landingTime: touchdown?.time ?? null,
      padAltitude,
      apogeeAltitude: apogee?.altitude ?? null,
      descentRate,
      endHeight: touchdown ? null : lastAltitude - padAltitude,
      endsIn: touchdown ? 'ground' : apogee ? 'descent' : 'climb',
    },
  };
}

function padBefore(altitude: Track, launchTime: number): number {
  const pad = medianOver(altitude, launchTime - padSeconds, launchTime - 1e-9);
  return Number.isNaN(pad) ? altitude.value[0] : pad;
}
