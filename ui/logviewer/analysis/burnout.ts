// Burnout: where the motor no longer out-pushes the air. Along the flight the
// accelerometer reads thrust less drag (flightAxis.ts); burnout is where that
// reading (five-sample median) falls through zero after the thrust, placed
// between samples where it crosses. A motor that tails off is followed down to
// its end; drag that alone reads more than 1 g does not hold burnout back.
// 0.05 g stands for zero, so that a coast without drag, reading zero within its
// noise, crosses at once.
// A log whose coast never reads below zero (a simulated flight that climbs on at
// under 1 g) still has an end of its boost: where the reading falls below 1 g,
// the rocket no longer speeding up.
import { standardGravity } from './gravity';
import type { AlongFlight } from './flightAxis';
import { medianFilter } from './medianFilter';
import { firstAtOrAfter } from './track';

const zero = 0.05 * standardGravity;

/** The time `values` first falls below `level` at or after index `from` (relative to `offset`), between samples; null when it does not. */
function fallThrough(time: Float64Array, values: Float64Array, offset: number, from: number, level: number): number | null {
  for (let k = Math.max(from, 1); k < values.length; k++) {
    if (values[k] < level && values[k - 1] >= level) {
      const t0 = time[offset + k - 1];
      const t1 = time[offset + k];
      return t0 + ((t1 - t0) * (values[k - 1] - level)) / (values[k - 1] - values[k]);
    }
  }
  return null;
}

export function findBurnout(along: AlongFlight, launchTime: number, apogeeTime: number): number | null {
  const from = firstAtOrAfter(along.time, launchTime);
  const to = firstAtOrAfter(along.time, apogeeTime);
  if (to - from < 3) return null;
  const reading = medianFilter(along.value.subarray(from, to));
  // The thrust's first sample above 1 g: the rise from the pad is not a fall.
  let thrust = 0;
  while (thrust < reading.length && !(reading[thrust] > standardGravity)) thrust++;
  return fallThrough(along.time, reading, from, thrust, zero) ?? fallThrough(along.time, reading, from, thrust, standardGravity);
}
