// The specific force along the flight: the accelerometer's reading projected on
// the rocket's long axis, pointing up. That axis is the direction the sensor
// feels gravity in on the pad (the rocket stands on its rail); when the log has
// no pad to tell (it starts in flight), the direction of the thrust. Along that
// axis the reading is thrust less drag, which falls through zero when the motor
// no longer out-pushes the air: a magnitude never does, since drag alone reads
// more than 1 g on a fast rocket.
import { standardGravity } from './gravity';
import type { ForceTrack } from './flightData';
import { firstAtOrAfter } from './track';

export interface AlongFlight {
  time: Float64Array;
  /** m/s², positive up the long axis. */
  value: Float64Array;
}

/** The mean of the axes over rows from..to-1 (exclusive end), or null without rows. */
function meanDirection(force: ForceTrack, from: number, to: number): [number, number, number] | null {
  if (to <= from) return null;
  let x = 0, y = 0, z = 0;
  for (let i = from; i < to; i++) {
    x += force.x[i];
    y += force.y[i];
    z += force.z[i];
  }
  const length = Math.hypot(x, y, z);
  return length > 0 ? [x / length, y / length, z / length] : null;
}

/**
 * The unit vector of the long axis: the mean reading over the 2 s before launch
 * when it is about 1 g (the rocket at rest), else over the first 0.3 s of thrust
 * when launch was found by its thrust. A log that starts in the coast has
 * neither (its reading there is drag, along the axis but pointing down): the
 * tag's z axis, its long axis, stands.
 */
export function longAxis(force: ForceTrack, launchTime: number, byThrust: boolean): [number, number, number] {
  const launch = firstAtOrAfter(force.time, launchTime);
  const restFrom = firstAtOrAfter(force.time, launchTime - 2);
  const restTo = firstAtOrAfter(force.time, launchTime - 0.05);
  if (restTo - restFrom >= 3) {
    let level = 0;
    for (let i = restFrom; i < restTo; i++) level += force.magnitude[i];
    level /= restTo - restFrom;
    const rest = meanDirection(force, restFrom, restTo);
    if (rest && Math.abs(level / standardGravity - 1) < 0.3) return rest;
  }
  const thrust = byThrust ? meanDirection(force, launch, firstAtOrAfter(force.time, launchTime + 0.3)) : null;
  return thrust ?? [0, 0, 1];
}

export function alongFlight(force: ForceTrack, axis: [number, number, number]): AlongFlight {
  const [ux, uy, uz] = axis;
  const value = new Float64Array(force.time.length);
  for (let i = 0; i < value.length; i++) value[i] = force.x[i] * ux + force.y[i] * uy + force.z[i] * uz;
  return { time: force.time, value };
}
