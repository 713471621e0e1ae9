// Apogee: where the vertical speed crosses zero, refined on the coast before the
// ejection.
//
// The estimate's speed (heightEstimate.ts) crossing zero after burnout gives the
// rough apogee; it does not see the barometer's hump after the ejection charge,
// since the accelerometer drives it there. The coast before the ejection is a
// smooth arc: parabolas fitted by least squares to the (median-filtered)
// altitude over its last 3, 4 and 5 s put the apogee at their vertices, and the
// median of those is taken. The coast ends at the ejection shock, or where the
// altitude first leaves, by more than 4 times its scatter (at least 3 m), the
// parabola of the 4 s of coast before the rough apogee: the hump starting, in a
// log without an accelerometer to feel the charge. There the rough apogee comes
// from the barometer alone, which the hump itself delays, so the 4 s end 1.5 s
// before it. A vertex may lie up to 2 s past
// that end (an ejection a little before apogee); one further is not trusted,
// and neither is an arc that does not bend down. Without a parabola, the
// estimate's own zero crossing stands.
// A log that ends before the speed crosses zero ends climbing, unless the
// parabola of its last 3 s peaks within 0.25 s of its end: then it ends at apogee.
import type { HeightEstimate } from './heightEstimate';
import { quadraticAt } from './localFit';
import { medianOf } from './middleValue';
import { firstAtOrAfter, lastAtOrBefore, type Track } from './track';

const rules = {
  fitSeconds: [3, 4, 5],
  humpProbeSeconds: 4,
  humpProbeLead: 1.5,
  humpScatter: 4,
  humpFloor: 3,
  humpSearchAfter: 3,
  ejectionBefore: 3,
  ejectionAfter: 5,
  vertexBeyond: 2,
  endingSlack: 0.25,
  climbingSpeed: 3,
} as const;

export interface Apogee {
  time: number;
  /** Altitude, m (not above the pad). */
  altitude: number;
}

/** The first time after `from`, once the estimate climbs at 3 m/s, at which its speed is no longer positive. */
export function speedCrossing(estimate: HeightEstimate, from: number): number | null {
  const { time, speed } = estimate;
  let climbing = Math.max(1, firstAtOrAfter(time, from));
  while (climbing < time.length && !(speed[climbing] > rules.climbingSpeed)) climbing++;
  for (let i = climbing + 1; i < time.length; i++) {
    if (speed[i] <= 0 && speed[i - 1] > 0) return time[i - 1] + ((time[i] - time[i - 1]) * speed[i - 1]) / (speed[i - 1] - speed[i]);
  }
  return null;
}

interface Vertex {
  time: number;
  altitude: number;
}

/** The vertex of the parabola fitted to samples from..to, or null when it does not bend down or lies outside [lowest, highest]. */
function vertexOf({ time, value }: Track, from: number, to: number, lowest: number, highest: number): Vertex | null {
  if (to - from < 4) return null;
  const at = time[to];
  const shape = quadraticAt(time, value, from, to, at);
  if (!shape || !(shape.curvature < 0)) return null;
  const offset = -shape.slope / shape.curvature;
  const t = at + offset;
  if (!(t >= lowest && t <= highest)) return null;
  return { time: t, altitude: shape.value + (shape.slope * offset) / 2 };
}

/** Where the altitude first leaves the arc of the seconds before `rough`, searching up to `until`. */
function humpStart(altitude: Track, rough: number, lead: number, notBefore: number, until: number): number | null {
  const { time, value } = altitude;
  const from = firstAtOrAfter(time, Math.max(notBefore, rough - rules.humpProbeSeconds - lead));
  const to = lastAtOrBefore(time, rough - lead);
  if (to - from < 4) return null;
  const shape = quadraticAt(time, value, from, to, rough);
  if (!shape) return null;
  const arc = (t: number) => shape.value + shape.slope * (t - rough) + (shape.curvature / 2) * (t - rough) ** 2;
  let squares = 0;
  for (let i = from; i <= to; i++) squares += (value[i] - arc(time[i])) ** 2;
  const tolerance = Math.max(rules.humpFloor, rules.humpScatter * Math.sqrt(squares / (to - from + 1)));
  const last = lastAtOrBefore(time, until);
  for (let i = from; i <= last; i++) if (Math.abs(value[i] - arc(time[i])) > tolerance) return time[i];
  return null;
}

function refined(altitude: Track, coastFrom: number, end: number, fallback: Apogee): Apogee {
  const { time } = altitude;
  const to = firstAtOrAfter(time, end) - 1;
  const vertices: Vertex[] = [];
  for (const seconds of rules.fitSeconds) {
    const from = firstAtOrAfter(time, Math.max(coastFrom, end - seconds));
    const vertex = vertexOf(altitude, from, to, time[from], end + rules.vertexBeyond);
    if (vertex) vertices.push(vertex);
  }
  if (vertices.length === 0) return fallback;
  return { time: medianOf(vertices.map((v) => v.time)), altitude: medianOf(vertices.map((v) => v.altitude)) };
}

function heightAt(estimate: HeightEstimate, t: number): number {
  const k = Math.min(estimate.time.length - 1, firstAtOrAfter(estimate.time, t));
  return estimate.height[k];
}

/** The apogee of a flight whose coast starts at `coastFrom`; null when the log ends still climbing. */
export function findApogee(altitude: Track, estimate: HeightEstimate, coastFrom: number): Apogee | null {
  const { time } = altitude;
  const lastTime = time[time.length - 1];
  const rough = speedCrossing(estimate, coastFrom);
  if (rough === null) {
    const ending = refined(altitude, coastFrom, lastTime + 1e-9, { time: NaN, altitude: NaN });
    return ending.time <= lastTime + rules.endingSlack ? ending : null;
  }
  const ejection = estimate.ejectionTime;
  const cuts = [rough + rules.humpSearchAfter];
  if (ejection !== null && ejection >= rough - rules.ejectionBefore && ejection <= rough + rules.ejectionAfter) cuts.push(ejection);
  const hump = humpStart(altitude, rough, estimate.barometerOnly ? rules.humpProbeLead : 0, coastFrom, rough + rules.humpSearchAfter);
  if (hump !== null) cuts.push(hump);
  return refined(altitude, coastFrom, Math.min(...cuts), { time: rough, altitude: heightAt(estimate, rough) });
}
