// Linear least squares for a few coefficients: y ≈ Σ βj·xj over the rows, solved
// through the normal equations by Cholesky's method. The callers centre and
// scale their variables to about ±1 first, which keeps those equations well
// conditioned; the residuals are summed in a second pass, not taken from the
// difference of two large sums.

export interface LeastSquaresSolution {
  /** β, one per basis function. */
  coefficients: Float64Array;
  /** (XᵀX)⁻¹, p × p row by row: times the residual variance, the coefficients' covariance. */
  unscaledCovariance: Float64Array;
  /** Σ (y − ŷ)². */
  residualSquares: number;
}

/** Writes row `row`'s basis values into `x` and returns its y. */
export type RowReader = (row: number, x: Float64Array) => number;

/** Lower-triangular L with L·Lᵀ = A (p × p), or null when A is singular or nearly so. */
function cholesky(a: Float64Array, p: number): Float64Array | null {
  const l = new Float64Array(p * p);
  for (let j = 0; j < p; j++) {
    let diagonal = a[j * p + j];
    for (let k = 0; k < j; k++) diagonal -= l[j * p + k] * l[j * p + k];
    // A column that is (nearly) a combination of the earlier ones leaves almost nothing of itself.
    if (!(diagonal > 1e-10 * a[j * p + j])) return null;
    const root = Math.sqrt(diagonal);
    l[j * p + j] = root;
    for (let i = j + 1; i < p; i++) {
      let sum = a[i * p + j];
      for (let k = 0; k < j; k++) sum -= l[i * p + k] * l[j * p + k];
      l[i * p + j] = sum / root;
    }
  }
  return l;
}

/** Solves L·Lᵀ·x = b in place of b. */
function solveInPlace(l: Float64Array, p: number, b: Float64Array): void {
  for (let i = 0; i < p; i++) {
    let sum = b[i];
    for (let k = 0; k < i; k++) sum -= l[i * p + k] * b[k];
    b[i] = sum / l[i * p + i];
  }
  for (let i = p - 1; i >= 0; i--) {
    let sum = b[i];
    for (let k = i + 1; k < p; k++) sum -= l[k * p + i] * b[k];
    b[i] = sum / l[i * p + i];
  }
}

// The loops over the rows each end their function (see blocks.ts).

/** Adds every row's x·xᵀ to the lower triangle of `gram` and x·y to `right`. */
function addNormalEquations(rows: number, p: number, read: RowReader, gram: Float64Array, right: Float64Array): void {
  const x = new Float64Array(p);
  for (let r = 0; r < rows; r++) {
    const y = read(r, x);
    for (let i = 0; i < p; i++) {
      right[i] += x[i] * y;
      for (let j = 0; j <= i; j++) gram[i * p + j] += x[i] * x[j];
    }
  }
}

function sumOfSquaredResiduals(rows: number, p: number, read: RowReader, coefficients: Float64Array): number {
  const x = new Float64Array(p);
  let sum = 0;
  for (let r = 0; r < rows; r++) {
    let residual = read(r, x);
    for (let i = 0; i < p; i++) residual -= coefficients[i] * x[i];
    sum += residual * residual;
  }
  return sum;
}

/** Null when the basis functions are not independent over the rows (too few rows or distinct points). */
export function leastSquares(rows: number, p: number, read: RowReader): LeastSquaresSolution | null {
  const gram = new Float64Array(p * p);
  const coefficients = new Float64Array(p);
  addNormalEquations(rows, p, read, gram, coefficients);
  for (let i = 0; i < p; i++) for (let j = 0; j < i; j++) gram[j * p + i] = gram[i * p + j];
  const l = rows >= p ? cholesky(gram, p) : null;
  if (!l) return null;
  solveInPlace(l, p, coefficients);

  const unscaledCovariance = new Float64Array(p * p);
  const column = new Float64Array(p);
  for (let j = 0; j < p; j++) {
    column.fill(0);
    column[j] = 1;
    solveInPlace(l, p, column);
    for (let i = 0; i < p; i++) unscaledCovariance[i * p + j] = column[i];
  }

  return { coefficients, unscaledCovariance, residualSquares: sumOfSquaredResiduals(rows, p, read, coefficients) };
}
