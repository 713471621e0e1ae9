// A Kalman filter of height, vertical speed and vertical acceleration, whose
// acceleration changes as white jerk of a given strength. Either sensor updates
// one component: the barometer the height, the accelerometer the acceleration.
// The covariance is kept as its six distinct entries; every step is a handful of
// multiplications, so a whole log of 250 000 rows takes a few milliseconds.

export class VerticalKalman {
  height = 0;
  speed = 0;
  acceleration = 0;
  // Covariance, symmetric: p00 height, p11 speed, p22 acceleration.
  private p00 = 0;
  private p01 = 0;
  private p02 = 0;
  private p11 = 0;
  private p12 = 0;
  private p22 = 0;

  constructor(height: number, heightVariance: number, speedVariance: number, accelerationVariance: number) {
    this.height = height;
    this.p00 = heightVariance;
    this.p11 = speedVariance;
    this.p22 = accelerationVariance;
  }

  /**
   * Moves the state `dt` seconds on; `jerk` is the white jerk's spectral density,
   * (m/s³)²·s, and `wander` that of a speed error the acceleration does not explain
   * (an accelerometer read along a tilted rocket), (m/s²)²·s.
   */
  predict(dt: number, jerk: number, wander = 0): void {
    if (!(dt > 0)) return;
    const h = (dt * dt) / 2;
    this.height += this.speed * dt + this.acceleration * h;
    this.speed += this.acceleration * dt;
    const { p00, p01, p02, p11, p12, p22 } = this;
    const a00 = p00 + dt * p01 + h * p02;
    const a01 = p01 + dt * p11 + h * p12;
    const a02 = p02 + dt * p12 + h * p22;
    const a11 = p11 + dt * p12;
    const a12 = p12 + dt * p22;
    const dt2 = dt * dt;
    const dt3 = dt2 * dt;
    this.p00 = a00 + dt * a01 + h * a02 + (jerk * dt3 * dt2) / 20;
    this.p01 = a01 + dt * a02 + (jerk * dt2 * dt2) / 8;
    this.p02 = a02 + (jerk * dt3) / 6;
    this.p11 = a11 + dt * a12 + (jerk * dt3) / 3 + wander * dt;
    this.p12 = a12 + (jerk * dt2) / 2;
    this.p22 = p22 + jerk * dt;
  }

  /** How far a height reading lies from the prediction, in standard deviations of the difference. */
  heightSurprise(reading: number, variance: number): number {
    return Math.abs(reading - this.height) / Math.sqrt(this.p00 + variance);
  }

  /** Takes a height reading of the given variance. */
  measureHeight(reading: number, variance: number): void {
    const { p00, p01, p02, p11, p12, p22 } = this;
    const s = p00 + variance;
    const k0 = p00 / s;
    const k1 = p01 / s;
    const k2 = p02 / s;
    const innovation = reading - this.height;
    this.height += k0 * innovation;
    this.speed += k1 * innovation;
    this.acceleration += k2 * innovation;
    this.p00 = p00 - k0 * p00;
    this.p01 = p01 - k0 * p01;
    this.p02 = p02 - k0 * p02;
    this.p11 = p11 - k1 * p01;
    this.p12 = p12 - k1 * p02;
    this.p22 = p22 - k2 * p02;
  }

  /** Takes an acceleration reading of the given variance. */
  measureAcceleration(reading: number, variance: number): void {
    const { p00, p01, p02, p11, p12, p22 } = this;
    const s = p22 + variance;
    const k0 = p02 / s;
    const k1 = p12 / s;
    const k2 = p22 / s;
    const innovation = reading - this.acceleration;
    this.height += k0 * innovation;
    this.speed += k1 * innovation;
    this.acceleration += k2 * innovation;
    this.p00 = p00 - k0 * p02;
    this.p01 = p01 - k0 * p12;
    this.p02 = p02 - k0 * p22;
    this.p11 = p11 - k1 * p12;
    this.p12 = p12 - k1 * p22;
    this.p22 = p22 - k2 * p22;
  }
}
