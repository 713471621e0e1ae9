// Synthetic logs with known truth, for the analysis tests and benches: a rocket
// on the pad, a constant-thrust boost, a coast (with or without drag) to apogee,
// a descent under a parachute that opens at apogee, landing, rest on the ground;
// and a bench log that never leaves the desk. Times are in s, altitudes in m,
// accelerations in m/s² as the accelerometer reads them (specific force: 1 g at
// rest, 0 in free fall), all along the Z axis, within a range of ±16 g.
import type { LogSeries, ValueSeries } from '../logviewer/logSeries';
import { gaussianSource } from './seededRandom';

export interface SensorNoise {
  /** Standard deviations: altitude in m, each acceleration axis in m/s², voltage in V. */
  altitude: number;
  acceleration: number;
  voltage: number;
  seed: number;
}

export interface FlightShape {
  sampleRate: number;
  /** Time of the first row. */
  firstTime: number;
  padSeconds: number;
  /** Launch falls this long after a row, so that events sit between rows as they do in real logs. */
  launchOffset: number;
  padAltitude: number;
  /** Thrust ÷ mass: what the accelerometer reads at lift-off. */
  thrustAcceleration: number;
  burnSeconds: number;
  /** k in the drag deceleration k·v², per m; 0 for a ballistic coast. */
  dragPerMetre: number;
  /** Terminal speed under the parachute, m/s. */
  descentRate: number;
  restSeconds: number;
  /** Local gravity, also what the accelerometer reads at rest. */
  gravity: number;
  startVoltage: number;
  /** How far the battery sags while the motor burns (the tag's current, not the motor's). */
  boostSag: number;
  noise: SensorNoise | null;
  /** Thrust falls linearly to nothing over this many seconds at the end of the burn. */
  tailOffSeconds: number;
  /** Sample rate from apogee on (real logs slow down under the parachute). */
  descentSampleRate: number;
  /** Each row at a multiple of this index is logged twice, at the same time. */
  repeatEvery: number;
  /** The accelerometer's axes: all three, z alone (x and y read 0), or none (z reads 1 g throughout). */
  accelerometer: 'three axes' | 'z only' | 'none';
  /** How far the barometer reads below the truth while the rocket flies faster than Mach 1. */
  supersonicError: number;
  /** The ejection at apogee: a shock on the accelerometer, a hump on the barometer, a sag of the battery. */
  ejection: { shock: number; humpHeight: number; humpSeconds: number; sagVolts: number; sagSeconds: number } | null;
  /** A barometric dip this deep, lasting 1 s from launch (the rocket's wake on the pad). */
  launchDip: number;
  /** After touchdown, the altitude wanders this far (the tag carried, the weather) over the rest. */
  groundWander: number;
  /** The barometer's resolution: its readings are whole steps of this size (0: the tag's 1 cm). */
  barometerStep: number;
}

export interface FlightTruth {
  launchTime: number;
  burnoutTime: number;
  apogeeTime: number;
  landingTime: number;
  /** Above the pad. */
  apogeeHeight: number;
  maxVerticalSpeed: number;
  /** The rocket's own: the sensor's peak less 1 g. */
  maxAcceleration: number;
  /** What the accelerometer reads at its largest in the boost. */
  sensorPeakAcceleration: number;
  descentRate: number;
  lowestVoltage: number;
}

export interface SyntheticLog {
  series: LogSeries;
  truth: FlightTruth;
}

export const modelRocket: FlightShape = {
  sampleRate: 100,
  firstTime: 20.0003,
  padSeconds: 4,
  launchOffset: 0.0037,
  padAltitude: 183,
  thrustAcceleration: 50,
  burnSeconds: 1.3,
  dragPerMetre: 0,
  descentRate: 6,
  restSeconds: 5,
  gravity: 9.81,
  startVoltage: 4.05,
  boostSag: 0.12,
  noise: null,
  tailOffSeconds: 0,
  descentSampleRate: 100,
  repeatEvery: 0,
  accelerometer: 'three axes',
  supersonicError: 0,
  ejection: null,
  launchDip: 0,
  groundWander: 0,
  barometerStep: 0,
};

const speedOfSound = 343;

interface Motion {
  /** Height above the pad and vertical speed. */
  height: number;
  speed: number;
  /** Specific force along the rocket. */
  force: number;
}

/** Boost and coast, integrated (RK4, 0.1 ms steps) forward to each asked time in turn. */
class Ascent {
  private time = 0;
  private height = 0;
  private speed = 0;
  private step = 1e-4;
  burnoutSpeed = NaN;
  peakSpeed = 0;
  /** Where thrust first no longer exceeds drag. */
  burnoutTime = NaN;
  apogeeTime = NaN;
  apogeeHeight = NaN;

  constructor(private readonly shape: FlightShape) {}

  thrust(time: number): number {
    const { burnSeconds, thrustAcceleration, tailOffSeconds } = this.shape;
    if (time >= burnSeconds) return 0;
    const left = burnSeconds - time;
    return left < tailOffSeconds ? (thrustAcceleration * left) / tailOffSeconds : thrustAcceleration;
  }

  private acceleration(time: number, speed: number): number {
    return this.thrust(time) - this.shape.gravity - this.shape.dragPerMetre * speed * Math.abs(speed);
  }

  private advance(h: number): void {
    const t = this.time;
    const v = this.speed;
    const a1 = this.acceleration(t, v);
    const a2 = this.acceleration(t + h / 2, v + (a1 * h) / 2);
    const a3 = this.acceleration(t + h / 2, v + (a2 * h) / 2);
    const a4 = this.acceleration(t + h, v + a3 * h);
    this.height += (h * (6 * v + h * (a1 + a2 + a3))) / 6;
    this.speed += (h * (a1 + 2 * a2 + 2 * a3 + a4)) / 6;
    this.time = t + h;
  }

  /** The motion at `target` (s after launch), or null once past apogee. */
  at(target: number): Motion | null {
    const burn = this.shape.burnSeconds;
    while (this.time < target && Number.isNaN(this.apogeeTime)) {
      // Steps end exactly at burnout, where the thrust stops, and at the target.
      const end = this.time < burn ? Math.min(target, burn) : target;
      const h = Math.min(this.step, end - this.time);
      const before = { time: this.time, height: this.height, speed: this.speed };
      this.advance(h);
      if (h === end - before.time) this.time = end;
      this.peakSpeed = Math.max(this.peakSpeed, this.speed);
      if (Number.isNaN(this.burnoutTime) && this.time > 0 && this.thrust(this.time) - this.shape.dragPerMetre * this.speed * Math.abs(this.speed) <= 0) this.burnoutTime = this.time;
      if (this.time === burn) this.burnoutSpeed = this.speed;
      if (this.time > burn && this.speed <= 0) {
        // Apogee inside this step: redo the step up to where the speed crosses zero.
        const after = this.speed;
        Object.assign(this, before);
        this.advance((h * before.speed) / (before.speed - after));
        this.apogeeTime = this.time;
        this.apogeeHeight = this.height;
      }
    }
    if (target > this.apogeeTime) return null;
    const v = this.speed;
    return { height: this.height, speed: v, force: this.thrust(target) - this.shape.dragPerMetre * v * Math.abs(v) };
  }
}

/**
 * Descent under a parachute opening at apogee: the drag c·v² with c = g ÷ vd²
 * gives v(s) = −vd·tanh(g·s ÷ vd) and a fall of vd²/g · ln cosh(g·s ÷ vd).
 */
function descentFall(shape: FlightShape, seconds: number): number {
  const x = (shape.gravity * seconds) / shape.descentRate;
  // ln cosh x without overflow.
  const lnCosh = x + Math.log1p(Math.exp(-2 * x)) - Math.LN2;
  return ((shape.descentRate * shape.descentRate) / shape.gravity) * lnCosh;
}

function descentSeconds(shape: FlightShape, height: number): number {
  // Inverse of descentFall: acosh(e^y) = y + ln(1 + √(1 − e^(−2y))).
  const y = (shape.gravity * height) / (shape.descentRate * shape.descentRate);
  const x = y + Math.log1p(Math.sqrt(-Math.expm1(-2 * y)));
  return (x * shape.descentRate) / shape.gravity;
}

function emptySeries(rows: number): LogSeries {
  const column = () => new Float64Array(rows);
  return {
    time: column(),
    domain: [NaN, NaN],
    pressure: column(),
    accelX: column(),
    accelY: column(),
    accelZ: column(),
    gyroX: column(),
    gyroY: column(),
    gyroZ: column(),
    voltage: column(),
    magnitude: column(),
    altitude: column(),
  };
}

/** The standard atmosphere's pressure at an altitude, hPa. */
function pressureAt(altitude: number): number {
  return 1013.25 * Math.pow(1 - 2.25577e-5 * altitude, 5.25588);
}

// The tag's accelerometer range on each axis.
const accelerometerRange = 16 * 9.80665;

/** A value as the tag logs it: a whole number of `step`s. */
const logged = (value: number, step: number) => Math.round(value / step) * step;

/**
 * Fills the columns that follow from altitude and acceleration, adds noise when
 * asked, and leaves every value at the tag's resolution (0.01 m, 0.01 m/s²,
 * 0.01 hPa, 1 mV) with accelerations clipped to its range.
 */
function finishSeries(series: LogSeries, noise: SensorNoise | null, { lateral = true, barometerStep = 0 } = {}): void {
  const gauss = noise ? gaussianSource(noise.seed) : () => 0;
  const spread = noise?.acceleration ?? 0;
  const axis = (value: number) => logged(Math.max(-accelerometerRange, Math.min(accelerometerRange, value + spread * gauss())), 0.01);
  const step = barometerStep > 0 ? barometerStep : 0.01;
  const n = series.time.length;
  const { accelX: x, accelY: y, accelZ: z } = series;
  for (let i = 0; i < n; i++) {
    series.altitude[i] = logged(logged(series.altitude[i] + (noise?.altitude ?? 0) * gauss(), step), 0.01);
    series.pressure[i] = logged(pressureAt(series.altitude[i]), 0.01);
    x[i] = lateral ? axis(x[i]) : 0;
    y[i] = lateral ? axis(y[i]) : 0;
    z[i] = axis(z[i]);
    series.magnitude[i] = logged(Math.sqrt(x[i] * x[i] + y[i] * y[i] + z[i] * z[i]), 0.01);
    series.voltage[i] = logged(series.voltage[i] + (noise?.voltage ?? 0) * gauss(), 0.001);
  }
  series.domain = n === 0 ? [NaN, NaN] : [series.time[0], series.time[n - 1]];
}

/** The rows' times: the log's rate to apogee, the descent's after it, some rows logged twice. */
function rowTimes(shape: FlightShape, apogeeTime: number, end: number): number[] {
  const times: number[] = [];
  for (let t = shape.firstTime, k = 0; t <= end; k++) {
    times.push(t);
    if (shape.repeatEvery > 0 && k % shape.repeatEvery === 0) times.push(t);
    t = t < apogeeTime ? shape.firstTime + (k + 1) / shape.sampleRate : t + 1 / shape.descentSampleRate;
  }
  return times;
}

/** 0 → 1 → 0 over `seconds` from 0: the shape of a brief disturbance. */
const pulse = (since: number, seconds: number) => (since >= 0 && since <= seconds ? Math.sin((Math.PI * since) / seconds) : 0);

export function syntheticFlight(changes: Partial<FlightShape> = {}): SyntheticLog {
  const shape = { ...modelRocket, ...changes };
  const launchTime = shape.firstTime + shape.padSeconds + shape.launchOffset;

  // The ascent first, to know when the log ends.
  const ascent = new Ascent(shape);
  ascent.at(Infinity);
  const apogeeTime = launchTime + ascent.apogeeTime;
  const landingTime = apogeeTime + descentSeconds(shape, ascent.apogeeHeight);
  const times = rowTimes(shape, apogeeTime, landingTime + shape.restSeconds);

  const series = emptySeries(times.length);
  const replay = new Ascent(shape);
  const { ejection } = shape;
  let lowestVoltage = Infinity;
  let shockRow = -1;
  for (let i = 0; i < times.length; i++) {
    const time = times[i];
    const sinceLaunch = time - launchTime;
    const sinceApogee = time - apogeeTime;
    let motion: Motion = { height: 0, speed: 0, force: shape.gravity };
    if (sinceLaunch >= 0 && time < landingTime) {
      if (sinceApogee <= 0) motion = replay.at(sinceLaunch) ?? motion;
      else {
        const v = shape.descentRate * Math.tanh((shape.gravity * sinceApogee) / shape.descentRate);
        motion = { height: ascent.apogeeHeight - descentFall(shape, sinceApogee), speed: -v, force: (shape.gravity * v * v) / (shape.descentRate * shape.descentRate) };
      }
    }
    let altitude = shape.padAltitude + motion.height;
    if (Math.abs(motion.speed) > speedOfSound) altitude -= shape.supersonicError;
    altitude -= shape.launchDip * pulse(sinceLaunch, 1);
    if (time > landingTime) altitude += (shape.groundWander * (1 - Math.cos((Math.PI * (time - landingTime)) / 10))) / 2;
    let voltage = shape.startVoltage - (0.05 * i) / times.length - (replay.thrust(sinceLaunch) > 0 && sinceLaunch >= 0 ? shape.boostSag : 0);
    if (ejection) {
      altitude += ejection.humpHeight * pulse(sinceApogee, ejection.humpSeconds);
      if (sinceApogee >= 0 && sinceApogee <= ejection.sagSeconds) voltage -= ejection.sagVolts;
      if (sinceApogee > 0 && shockRow < 0) shockRow = i;
    }
    lowestVoltage = Math.min(lowestVoltage, voltage);
    series.time[i] = time;
    series.altitude[i] = altitude;
    series.accelZ[i] = shape.accelerometer === 'none' ? shape.gravity : motion.force;
    series.voltage[i] = voltage;
  }
  if (ejection && shockRow >= 0) series.accelZ[shockRow] += ejection.shock;
  finishSeries(series, shape.noise, { lateral: shape.accelerometer === 'three axes', barometerStep: shape.barometerStep });

  const sinceApogeeTwo = descentFall(shape, 2);
  return {
    series,
    truth: {
      launchTime,
      burnoutTime: launchTime + ascent.burnoutTime,
      apogeeTime,
      landingTime,
      apogeeHeight: ascent.apogeeHeight,
      maxVerticalSpeed: ascent.peakSpeed,
      maxAcceleration: Math.max(shape.thrustAcceleration, shape.gravity) - 9.80665,
      sensorPeakAcceleration: Math.max(shape.thrustAcceleration, shape.gravity),
      descentRate: (ascent.apogeeHeight - sinceApogeeTwo) / (landingTime - apogeeTime - 2),
      lowestVoltage,
    },
  };
}

/** The rows whose times lie within [from, to]: a log that starts late or ends early. */
export function rowsBetween(series: LogSeries, from: number, to: number): LogSeries {
  let first = 0;
  while (first < series.time.length && series.time[first] < from) first++;
  let end = first;
  while (end < series.time.length && series.time[end] <= to) end++;
  const cut = { ...series } as LogSeries;
  for (const name of ['time', 'pressure', 'accelX', 'accelY', 'accelZ', 'gyroX', 'gyroY', 'gyroZ', 'voltage', 'magnitude', 'altitude'] as const) cut[name] = series[name].slice(first, end);
  cut.domain = end > first ? [cut.time[0], cut.time[cut.time.length - 1]] : [NaN, NaN];
  return cut;
}

export interface BenchShape {
  sampleRate: number;
  firstTime: number;
  seconds: number;
  altitude: number;
  /** How far the altitude drifts over the log (the weather changing the pressure), m. */
  drift: number;
  gravity: number;
  /** The tag swung gently by hand: amplitude of the swing's acceleration, m/s². */
  swing: number;
  noise: SensorNoise | null;
}

export const deskLog: BenchShape = {
  sampleRate: 100,
  firstTime: 0.5,
  seconds: 120,
  altitude: 241,
  drift: -3,
  gravity: 9.81,
  swing: 2,
  noise: { altitude: 0.5, acceleration: 0.3, voltage: 0.003, seed: 7 },
};

/** A log recorded on a bench: the tag moved about by hand, never launched. */
export function syntheticBenchLog(changes: Partial<BenchShape> = {}): LogSeries {
  const shape = { ...deskLog, ...changes };
  const rows = Math.round(shape.seconds * shape.sampleRate) + 1;
  const series = emptySeries(rows);
  for (let i = 0; i < rows; i++) {
    const time = shape.firstTime + i / shape.sampleRate;
    const fraction = i / rows;
    series.time[i] = time;
    series.altitude[i] = shape.altitude + shape.drift * fraction;
    series.accelX[i] = shape.swing * Math.sin(2 * Math.PI * 0.5 * time);
    series.accelZ[i] = shape.gravity + 0.5 * shape.swing * Math.cos(2 * Math.PI * 0.5 * time);
    series.gyroZ[i] = 30 * Math.cos(2 * Math.PI * 0.5 * time);
    series.voltage[i] = 3.9 - 0.02 * fraction;
  }
  finishSeries(series, shape.noise);
  return series;
}

/** A copy of the log with one value replaced. */
export function withValue(series: LogSeries, name: ValueSeries | 'time', row: number, value: number): LogSeries {
  const copy = { ...series, [name]: series[name].slice() };
  copy[name][row] = value;
  return copy;
}

/** The row whose time is nearest to `time`. */
export function rowAt(series: LogSeries, time: number): number {
  let best = 0;
  for (let i = 1; i < series.time.length; i++) {
    if (Math.abs(series.time[i] - time) < Math.abs(series.time[best] - time)) best = i;
  }
  return best;
}
