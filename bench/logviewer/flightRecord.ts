// A flight log in the simulated tag's row format (tools/tagsim/FlightLog.cpp):
// eleven integer columns at 100 Hz, on the pad, boost, coast to apogee, descent
// under a parachute, landed. The same shape and field widths as the tag's logs;
// the pseudo-random numbers are our own, seeded, so every run sees the same text.

const gravity = 9.81;
const sampleSeconds = 0.01;
const timestampPerSample = 100;
const liftOff = 0.1;
const apogee = 0.4;
const touchDown = 0.9;
const boostShare = 0.15;

function randomSource(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0);
  };
}

function motionAt(u: number, apogeeMetres: number, ascentSeconds: number): { altitude: number; acceleration: number; descending: boolean } {
  if (u < liftOff || u >= touchDown) return { altitude: 0, acceleration: 0, descending: false };
  if (u < apogee) {
    const s = (u - liftOff) / (apogee - liftOff);
    const span = ascentSeconds * ascentSeconds;
    if (s < boostShare) return { altitude: (apogeeMetres * s * s) / boostShare, acceleration: (2 * apogeeMetres) / (boostShare * span), descending: false };
    const left = 1 - s;
    return { altitude: apogeeMetres * (1 - (left * left) / (1 - boostShare)), acceleration: (-2 * apogeeMetres) / ((1 - boostShare) * span), descending: false };
  }
  const s = (u - apogee) / (touchDown - apogee);
  return { altitude: apogeeMetres * (1 - s), acceleration: 0, descending: true };
}

export function flightRecord(rows: number, seed = 1): string {
  const random = randomSource(seed);
  const jitter = (spread: number) => (random() % (2 * spread + 1)) - spread;
  const apogeeMetres = 200 + (random() % 400);
  const ascentSeconds = Math.max(1, rows * sampleSeconds * (apogee - liftOff));
  const firstTimestamp = 10000 + (random() % 5000);
  const startMillivolts = 3690 + (random() % 40);
  const lines: string[] = [];
  for (let i = 0; i < rows; i++) {
    const u = rows > 1 ? i / (rows - 1) : 0;
    const motion = motionAt(u, apogeeMetres, ascentSeconds);
    const boosting = motion.acceleration > 0;
    const force = Math.min(Math.max(motion.acceleration + gravity, 0), 16 * gravity);
    const accelX = jitter(15) + (boosting ? jitter(60) : 0);
    const accelY = jitter(15) + (boosting ? jitter(60) : 0);
    const accelZ = Math.round(force * 100) + jitter(8);
    const millivolts = Math.round(startMillivolts - 50 * u - (boosting ? 40 : 0)) + jitter(3);
    const pressure = 101325 * Math.pow(1 - 2.25577e-5 * motion.altitude, 5.25588);
    lines.push(
      [
        firstTimestamp + i * timestampPerSample,
        Math.round(pressure) + jitter(2),
        accelX,
        accelY,
        accelZ,
        jitter(30),
        jitter(30),
        (motion.descending ? 1200 : 0) + jitter(30),
        millivolts,
        Math.round(Math.sqrt(accelX * accelX + accelY * accelY + accelZ * accelZ)),
        Math.round(motion.altitude * 100) + jitter(3),
      ].join(','),
    );
  }
  return lines.join('\n') + '\n';
}
