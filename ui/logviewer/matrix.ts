// Small dense matrices as lists of rows of doubles. Every product element is
// accumulated from 0 over the inner index in increasing order, so results are
// the same to the last bit wherever these helpers are used.

export type Matrix = number[][];

export function identity(n: number): Matrix {
  return Array.from({ length: n }, (_, i) => Array.from({ length: n }, (_, j) => (i === j ? 1 : 0)));
}

export function transpose(a: Matrix): Matrix {
  const columns = a.length === 0 ? 0 : a[0].length;
  return Array.from({ length: columns }, (_, j) => a.map((row) => row[j]));
}

export function multiply(a: Matrix, b: Matrix): Matrix {
  const inner = b.length;
  const columns = inner === 0 ? 0 : b[0].length;
  return a.map((row) => {
    if (row.length !== inner) throw new Error(`Cannot multiply: ${row.length} columns against ${inner} rows`);
    const out = new Array<number>(columns);
    for (let j = 0; j < columns; j++) {
      let sum = 0;
      for (let k = 0; k < inner; k++) sum += row[k] * b[k][j];
      out[j] = sum;
    }
    return out;
  });
}

function elementWise(a: Matrix, b: Matrix, op: (x: number, y: number) => number): Matrix {
  if (a.length !== b.length || a.some((row, i) => row.length !== b[i].length)) {
    throw new Error('Cannot combine matrices of different sizes');
  }
  return a.map((row, i) => row.map((x, j) => op(x, b[i][j])));
}

export const add = (a: Matrix, b: Matrix): Matrix => elementWise(a, b, (x, y) => x + y);
export const subtract = (a: Matrix, b: Matrix): Matrix => elementWise(a, b, (x, y) => x - y);

/**
 * Inverse by Gauss–Jordan elimination without row exchanges: a zero pivot gets
 * the first row below it with a non-zero element in that column added to it.
 * A 1×1 matrix inverts as 1 ÷ s. Throws when the determinant is exactly zero.
 */
export function invert(a: Matrix): Matrix {
  const n = a.length;
  if (a.some((row) => row.length !== n)) throw new Error('Only a square matrix has an inverse');
  if (n === 1) {
    if (a[0][0] === 0) throw new Error('The matrix has no inverse: its determinant is zero');
    return [[1 / a[0][0]]];
  }
  const left = a.map((row) => row.slice());
  const right = identity(n);
  for (let col = 0; col < n; col++) {
    if (left[col][col] === 0) {
      const donor = left.findIndex((row, r) => r > col && row[col] !== 0);
      if (donor < 0) throw new Error('The matrix has no inverse: its determinant is zero');
      for (let j = 0; j < n; j++) {
        left[col][j] += left[donor][j];
        right[col][j] += right[donor][j];
      }
    }
    const pivot = left[col][col];
    for (let j = 0; j < n; j++) {
      left[col][j] /= pivot;
      right[col][j] /= pivot;
    }
    for (let r = 0; r < n; r++) {
      const factor = left[r][col];
      if (r === col || factor === 0) continue;
      for (let j = 0; j < n; j++) {
        left[r][j] -= factor * left[col][j];
        right[r][j] -= factor * right[col][j];
      }
    }
  }
  return right;
}
