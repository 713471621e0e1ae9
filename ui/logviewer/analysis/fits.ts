// Least-squares fits of one series over a selection's rows: "Linear"
// (y = a·t + b) and "Quadratic" (y = a·t² + b·t + c), each coefficient with its
// standard uncertainty, the RMSE and r².
//
// The fit is solved in a centred and scaled time τ = (t − mean t) ÷ half-span,
// about ±1, with the values taken about their mean, and only then turned into
// the coefficients of t: a selection a second long at t ≈ 1000 s solves as well
// as one at t ≈ 0. Rows whose value is not a finite number are skipped.
// Uncertainties: the square roots of the diagonal of s²·J·(XᵀX)⁻¹·Jᵀ, with
// s² = Σ residual² ÷ (n − p) and J turning the τ coefficients into those of t;
// NaN when n = p (an exact fit leaves no residual to judge by).
// RMSE = √(Σ residual² ÷ n); r² = 1 − Σ residual² ÷ Σ (y − ȳ)², NaN when every
// value is the same.
import { leastSquares } from './leastSquares';
import { rowsInRange } from './rowRange';
import { seriesTrack } from './track';

export type FitModel = 'Linear' | 'Quadratic';

export const fitModels: readonly FitModel[] = ['Linear', 'Quadratic'];

export interface Coefficient {
  name: 'a' | 'b' | 'c';
  value: number;
  /** Standard uncertainty (one standard deviation). */
  uncertainty: number;
}

export interface Fit {
  kind: 'fit';
  model: FitModel;
  /** Rows used. */
  n: number;
  from: number;
  to: number;
  /** Times of the first and the last row used. */
  firstTime: number;
  lastTime: number;
  /** a, b for "Linear"; a, b, c for "Quadratic". */
  coefficients: Coefficient[];
  rmse: number;
  rSquared: number;
  /** The fit as solved, for evaluating it without the rounding of the coefficients of t. */
  solved: { centre: number; scale: number; offset: number; beta: number[] };
}

export interface NoFit {
  kind: 'not enough rows';
  model: FitModel;
  n: number;
  message: string;
}

const terms: Record<FitModel, number> = { Linear: 2, Quadratic: 3 };

function distinctTimes(time: Float64Array, limit: number): number {
  let count = 0;
  for (let i = 0; i < time.length && count < limit; i++) if (i === 0 || time[i] !== time[i - 1]) count++;
  return count;
}

function notEnough(model: FitModel, n: number): NoFit {
  const p = terms[model];
  return {
    kind: 'not enough rows',
    model,
    n,
    message: `Not enough rows for a ${model.toLowerCase()} fit: it needs values at ${p} different times`,
  };
}

// Loops over the rows, each alone in its function (see blocks.ts).

function sumOf(values: Float64Array): number {
  let sum = 0;
  for (let i = 0; i < values.length; i++) sum += values[i];
  return sum;
}

function squaresAbout(values: Float64Array, mean: number): number {
  let sum = 0;
  for (let i = 0; i < values.length; i++) sum += (values[i] - mean) * (values[i] - mean);
  return sum;
}

/** The coefficients of t (highest power first) from those of τ = (t − m) ÷ s, and J = ∂(t coefficients)/∂β. */
function coefficientsOfTime(beta: number[], offset: number, m: number, s: number): { values: number[]; jacobian: number[][] } {
  const k = m / s;
  if (beta.length === 2) {
    return {
      values: [beta[1] / s, offset + beta[0] - beta[1] * k],
      jacobian: [
        [0, 1 / s],
        [1, -k],
      ],
    };
  }
  return {
    values: [beta[2] / (s * s), beta[1] / s - (2 * beta[2] * k) / s, offset + beta[0] - beta[1] * k + beta[2] * k * k],
    jacobian: [
      [0, 0, 1 / (s * s)],
      [0, 1 / s, (-2 * k) / s],
      [1, -k, k * k],
    ],
  };
}

/** Fits `model` to `values` over the rows whose time lies in [t1, t2]. */
export function fitSelection(time: Float64Array, values: Float64Array, t1: number, t2: number, model: FitModel): Fit | NoFit {
  const rows = rowsInRange(time, t1, t2);
  // The rows with a value, in time order.
  const { time: t, value: kept } = seriesTrack(rows.time, rows.values(values));
  const n = kept.length;
  const p = terms[model];
  if (n < p || distinctTimes(t, p) < p) return notEnough(model, n);

  const centre = sumOf(t) / n;
  const offset = sumOf(kept) / n;
  const scale = Math.max(centre - t[0], t[n - 1] - centre);
  const solution = leastSquares(n, p, (row, x) => {
    const u = (t[row] - centre) / scale;
    x[0] = 1;
    x[1] = u;
    if (p === 3) x[2] = u * u;
    return kept[row] - offset;
  });
  if (!solution) return notEnough(model, n);

  const beta = Array.from(solution.coefficients);
  const { values: coefficientValues, jacobian } = coefficientsOfTime(beta, offset, centre, scale);
  const variance = n > p ? solution.residualSquares / (n - p) : NaN;
  const uncertainty = jacobian.map((row) => {
    let sum = 0;
    for (let i = 0; i < p; i++) for (let j = 0; j < p; j++) sum += row[i] * solution.unscaledCovariance[i * p + j] * row[j];
    return Math.sqrt(variance * sum);
  });

  const total = squaresAbout(kept, offset);
  const names = ['a', 'b', 'c'] as const;
  return {
    kind: 'fit',
    model,
    n,
    from: rows.from,
    to: rows.to,
    firstTime: t[0],
    lastTime: t[n - 1],
    coefficients: coefficientValues.map((value, i) => ({ name: names[i], value, uncertainty: uncertainty[i] })),
    rmse: Math.sqrt(solution.residualSquares / n),
    rSquared: total > 0 ? 1 - solution.residualSquares / total : NaN,
    solved: { centre, scale, offset, beta },
  };
}

/** The fitted value at time t. */
export function fittedValue(fit: Fit, t: number): number {
  const { centre, scale, offset, beta } = fit.solved;
  const u = (t - centre) / scale;
  let value = 0;
  for (let i = beta.length - 1; i >= 0; i--) value = value * u + beta[i];
  return offset + value;
}

/** `points` evenly spaced points of the fitted curve from the first row used to the last, for drawing over them. */
export function fittedCurve(fit: Fit, points = 200): { time: Float64Array; values: Float64Array } {
  const count = Math.max(2, points);
  const { firstTime: first, lastTime: last } = fit;
  const time = Float64Array.from({ length: count }, (_, i) => first + ((last - first) * i) / (count - 1));
  return { time, values: Float64Array.from(time, (t) => fittedValue(fit, t)) };
}
