// A parabola fitted by least squares to a short stretch of samples, read at one
// time: its value, slope and second derivative there. Times are taken relative
// to that time and scaled to about ±1, so that a stretch far along the log (times
// of 10⁴ s) solves as well as one near zero.

export interface LocalShape {
  value: number;
  slope: number;
  curvature: number;
}

/**
 * Fits y = c + b·τ + a·τ² to samples `from`..`to` (inclusive) with τ = t − `at`;
 * null with fewer than three distinct times. Cramer's rule on the 3 × 3 normal
 * equations: with τ scaled, they are well conditioned even for a one-sided stretch.
 */
export function quadraticAt(time: Float64Array, value: Float64Array, from: number, to: number, at: number): LocalShape | null {
  const scale = Math.max(Math.abs(time[from] - at), Math.abs(time[to] - at));
  if (!(scale > 0) || to - from < 2) return null;
  let s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, r0 = 0, r1 = 0, r2 = 0;
  for (let i = from; i <= to; i++) {
    const u = (time[i] - at) / scale;
    const uu = u * u;
    const y = value[i];
    s0 += 1;
    s1 += u;
    s2 += uu;
    s3 += uu * u;
    s4 += uu * uu;
    r0 += y;
    r1 += u * y;
    r2 += uu * y;
  }
  // Cofactors of the symmetric matrix [[s0 s1 s2] [s1 s2 s3] [s2 s3 s4]].
  const m00 = s2 * s4 - s3 * s3;
  const m01 = s1 * s4 - s2 * s3;
  const m02 = s1 * s3 - s2 * s2;
  const det = s0 * m00 - s1 * m01 + s2 * m02;
  // Fewer than three distinct times make the matrix singular; rounding leaves a
  // determinant that is tiny against the size of its terms.
  if (!(Math.abs(det) > 1e-12 * s0 * s2 * s4)) return null;
  const m11 = s0 * s4 - s2 * s2;
  const m12 = s0 * s3 - s1 * s2;
  const m22 = s0 * s2 - s1 * s1;
  const c = (m00 * r0 - m01 * r1 + m02 * r2) / det;
  const b = (-m01 * r0 + m11 * r1 - m12 * r2) / det;
  const a = (m02 * r0 - m12 * r1 + m22 * r2) / det;
  return { value: c, slope: b / scale, curvature: (2 * a) / (scale * scale) };
}
