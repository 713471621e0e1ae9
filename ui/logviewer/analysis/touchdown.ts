// Touchdown: where the descent meets the ground.
//
// After apogee, the first stretch of 3 s over which the (median-filtered)
// altitude stays within a band (6 times the barometer's noise, at least 3 m) is
// the rocket on the ground: a descent under any parachute moves more than that in
// 3 s. Touchdown is where the line fitted to the last 4 s of the descent above that
// ground meets the ground level (the median altitude of the 5 s from there). What
// happens after (the barometer drifting or stepping, the rocket carried back)
// never moves it. A log with no such stretch ends in the air: no touchdown.
import { leastSquares } from './leastSquares';
import { medianOf } from './middleValue';
import { slidingMaximum, slidingMinimum } from './slidingExtreme';
import { firstAtOrAfter, lastAtOrBefore, type Track } from './track';

const rules = {
  stillSeconds: 3,
  noiseBands: 6,
  bandFloor: 3,
  groundSeconds: 5,
  lineSeconds: 4,
} as const;

export interface Touchdown {
  time: number;
  /** The ground's altitude, m. */
  ground: number;
}


/** The first index from `from` where the altitude stays within `band` for the next 3 s; −1 when none. */
function firstStill({ time, value }: Track, from: number, band: number): number {
  const highest = slidingMaximum(value);
  const lowest = slidingMinimum(value);
  for (let i = from, end = from; i < time.length; i++) {
    while (end + 1 < time.length && time[end + 1] <= time[i] + rules.stillSeconds) end++;
    if (time[end] - time[i] < rules.stillSeconds * 0.9 || end - i < 2) return -1;
    if (value[highest.indexOver(i, end)] - value[lowest.indexOver(i, end)] <= band) return i;
  }
  return -1;
}

/** The time the line through the descent samples from..to meets `ground`; null when they do not descend. */
function lineMeets({ time, value }: Track, from: number, to: number, ground: number): number | null {
  if (to - from < 2) return null;
  const t0 = time[to];
  const fit = leastSquares(to - from + 1, 2, (row, x) => {
    x[0] = 1;
    x[1] = time[from + row] - t0;
    return value[from + row] - ground;
  });
  if (!fit || !(fit.coefficients[1] < 0)) return null;
  return t0 - fit.coefficients[0] / fit.coefficients[1];
}

export function findTouchdown(altitude: Track, apogeeTime: number, barometerNoise: number): Touchdown | null {
  const { time, value } = altitude;
  const band = Math.max(rules.bandFloor, rules.noiseBands * barometerNoise);
  const still = firstStill(altitude, firstAtOrAfter(time, apogeeTime + 1), band);
  if (still < 0) return null;
  const ground = medianOf(value, still, lastAtOrBefore(time, time[still] + rules.groundSeconds) + 1);
  // The descent: the samples of the 4 s before that stand clear above the ground.
  let last = still;
  while (last > 0 && value[last] <= ground + band / 2) last--;
  const first = firstAtOrAfter(time, time[last] - rules.lineSeconds);
  const meets = lineMeets(altitude, Math.max(first, firstAtOrAfter(time, apogeeTime)), last, ground);
  const latest = time[still] + rules.stillSeconds;
  const time_ = meets === null || !(meets >= time[last] && meets <= latest) ? time[still] : meets;
  return { time: time_, ground };
}
