import { add, identity, invert, multiply, subtract, transpose, type Matrix } from './matrix';

export type { Matrix } from './matrix';

export interface State {
  /** n×1: the state estimate. */
  mean: Matrix;
  /** n×n: the estimate's covariance. */
  covariance: Matrix;
  /** The step the state belongs to; the initial state has −1. */
  index: number;
}

/** A number, a list of m values or an m×1 matrix. */
export type Observation = number | readonly number[] | readonly (readonly number[])[];

export interface DynamicModel {
  readonly name: 'constant-position';
  readonly dimension: number;
  readonly transition: Matrix;
  readonly covariance: Matrix;
  readonly init: State;
}

export interface ObservationModel {
  readonly name: 'sensor';
  readonly dimension: number;
  readonly observedProjection: Matrix;
  readonly stateProjection: Matrix;
  readonly covariance: Matrix;
}

export const meanIsNaN = 'Mean is NaN after correction';

// Nearly uninformative start: the first estimate is practically the first sample.
const initialVariance = 1000000;

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null) {
    Object.values(value).forEach(deepFreeze);
    Object.freeze(value);
  }
  return value;
}

function copy(m: Matrix): Matrix {
  return m.map((row) => row.slice());
}

/**
 * A linear Kalman filter in its default configuration: a one-dimensional
 * constant-position state observed directly by one sensor, unit process and
 * observation noise. The object holds only its configuration; every call
 * starts afresh, so one object serves any number of series.
 */
export class KalmanFilter {
  readonly dynamic: DynamicModel;
  readonly observation: ObservationModel;

  constructor() {
    const n = 1;
    this.observation = deepFreeze({
      name: 'sensor',
      dimension: n,
      observedProjection: identity(n),
      stateProjection: identity(n),
      covariance: identity(n),
    });
    this.dynamic = deepFreeze({
      name: 'constant-position',
      dimension: n,
      transition: identity(n),
      covariance: identity(n),
      init: {
        mean: [[0]],
        covariance: [[initialVariance]],
        index: -1,
      },
    });
  }

  getInitState(): State {
    const init = this.dynamic.init;
    const state = { mean: copy(init.mean), covariance: copy(init.covariance), index: init.index };
    this.checkState(state, 'initial state');
    return state;
  }

  /** P⁻ = Q + (F · P) · Fᵀ */
  getPredictedCovariance({ previousCorrected }: { previousCorrected: State }): Matrix {
    const f = this.dynamic.transition;
    return add(this.dynamic.covariance, multiply(multiply(f, previousCorrected.covariance), transpose(f)));
  }

  predict({ previousCorrected, index }: { previousCorrected?: State; index?: number } = {}): State {
    const previous = previousCorrected ?? this.getInitState();
    this.checkState(previous, 'previous corrected state');
    const mean = multiply(this.dynamic.transition, previous.mean);
    const covariance = this.getPredictedCovariance({ previousCorrected: previous });
    if (Number.isNaN(mean[0][0])) throw new Error('nan');
    return { mean, covariance, index: index ?? previous.index + 1 };
  }

  /** K = (P⁻ · Hᵀ) · S⁻¹ with S = (H · P⁻) · Hᵀ + R; the inverse is formed, then multiplied. */
  getGain({ predicted }: { predicted: State }): Matrix {
    const h = this.observation.stateProjection;
    const hT = transpose(h);
    const innovationCovariance = add(multiply(multiply(h, predicted.covariance), hT), this.observation.covariance);
    return multiply(multiply(predicted.covariance, hT), invert(innovationCovariance));
  }

  /** H · x⁻ */
  getPredictedObservation({ predicted }: { predicted: State }): Matrix {
    return multiply(this.observation.stateProjection, predicted.mean);
  }

  /** P = (I − K · H) · P⁻, the short form, not symmetrised. */
  getCorrectedCovariance({ predicted, gain }: { predicted: State; gain?: Matrix }): Matrix {
    const k = gain ?? this.getGain({ predicted });
    const n = this.dynamic.dimension;
    return multiply(subtract(identity(n), multiply(k, this.observation.stateProjection)), predicted.covariance);
  }

  correct({ predicted, observation }: { predicted: State; observation: Observation }): State {
    this.checkState(predicted, 'predicted state');
    const z = this.observationColumn(observation);
    const gain = this.getGain({ predicted });
    const innovation = subtract(z, this.getPredictedObservation({ predicted }));
    const mean = add(predicted.mean, multiply(gain, innovation));
    if (Number.isNaN(mean[0][0])) throw new Error(meanIsNaN);
    const covariance = this.getCorrectedCovariance({ predicted, gain });
    return { mean, covariance, index: predicted.index };
  }

  /**
   * One estimate per observation, in order, each the corrected mean as a list
   * of its components. Starts from the initial state on every call.
   */
  filterAll(observations: ArrayLike<Observation>): number[][] {
    const estimates = this.filterSeries(observations);
    const out = new Array<number[]>(estimates.length);
    for (let i = 0; i < estimates.length; i++) out[i] = [estimates[i]];
    return out;
  }

  /**
   * The same values as `filterAll`, first components only, as one typed array.
   * With one dimension every quantity is a single number, so the recurrence runs
   * on plain numbers in exactly the order of the matrix form:
   *   P⁻ = 1 + P;  S = P⁻ + 1;  K = P⁻ × (1 ÷ S);  x = x + K × (z − x);  P = (1 − K) × P⁻.
   * `out` may be the input array itself: each value is read before it is replaced.
   */
  filterSeries(observations: ArrayLike<Observation>, out: Float64Array = new Float64Array(observations.length)): Float64Array {
    if (out.length < observations.length) throw new Error('The output holds fewer values than the observations');
    const values = observations instanceof Float64Array ? observations : Float64Array.from(observations, (item) => this.observationValue(item));
    this.startRun().filter(values, out, 0, values.length);
    return out;
  }

  /** A run over a series that arrives in pieces: its estimates are those of `filterSeries` over the whole series. */
  startRun(): FilterRun {
    const init = this.getInitState();
    return new FilterRun(init.mean[0][0], init.covariance[0][0]);
  }

  private observationValue(item: Observation): number {
    return typeof item === 'number' ? item : this.observationColumn(item)[0][0];
  }

  private observationColumn(observation: Observation): Matrix {
    const m = this.observation.dimension;
    if (typeof observation === 'number' && m === 1) return [[observation]];
    if (Array.isArray(observation) && observation.length === m) {
      const values = observation.map((v: number | readonly number[]) =>
        typeof v === 'number' ? v : Array.isArray(v) && v.length === 1 && typeof v[0] === 'number' ? v[0] : undefined,
      );
      if (values.every((v) => v !== undefined)) return values.map((v) => [v as number]);
    }
    throw new Error(`An observation must be a number or a list of ${m} number${m === 1 ? '' : 's'}`);
  }

  private checkState(state: State, name: string): void {
    const n = this.dynamic.dimension;
    const { mean, covariance } = state;
    if (!Array.isArray(mean) || mean.length !== n || mean.some((row) => !Array.isArray(row) || row.length !== 1)) {
      throw new Error(`The mean of the ${name} must be a ${n}×1 matrix`);
    }
    if (mean.some((row) => Number.isNaN(row[0]))) throw new Error(`The mean of the ${name} holds NaN`);
    if (!Array.isArray(covariance) || covariance.length !== n || covariance.some((row) => !Array.isArray(row) || row.length !== n)) {
      throw new Error(`The covariance of the ${name} must be a ${n}×${n} matrix`);
    }
    for (let i = 0; i < n; i++) {
      for (let j = 0; j < n; j++) {
        const pij = covariance[i][j];
        if (Number.isNaN(pij)) throw new Error(`The covariance of the ${name} holds NaN`);
        if (i === j && pij < 0) throw new Error(`The covariance of the ${name} has a negative variance`);
        if (Math.abs(pij) > Math.sqrt(covariance[i][i] * covariance[j][j])) {
          throw new Error(`The covariance of the ${name} is not a covariance: |P${i}${j}| exceeds √(P${i}${i} × P${j}${j})`);
        }
        if (Math.abs(pij - covariance[j][i]) > 0.1) throw new Error(`The covariance of the ${name} is not symmetric`);
      }
    }
  }
}

/** The one-dimensional recurrence of `KalmanFilter.filterSeries`, over a series that may come in pieces. */
export class FilterRun {
  constructor(
    private x: number,
    private p: number,
  ) {}

  /**
   * Writes the estimates after values `from` .. `to` - 1 into `out` at the same places; the run
   * keeps its state for the values after them. `out` may be `values`: each is read before it is replaced.
   */
  filter(values: ArrayLike<number>, out: Float64Array, from: number, to: number): void {
    let x = this.x;
    let p = this.p;
    try {
      for (let i = from; i < to; i++) {
        const predictedVariance = 1 + p;
        const innovationVariance = predictedVariance + 1;
        const gain = predictedVariance * (1 / innovationVariance);
        x = x + gain * (values[i] - x);
        if (x !== x) throw new Error(meanIsNaN);
        p = (1 - gain) * predictedVariance;
        out[i] = x;
      }
    } finally {
      this.x = x;
      this.p = p;
    }
  }
}
