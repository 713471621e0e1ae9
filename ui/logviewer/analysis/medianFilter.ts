// A running median over five neighbouring samples: one or two wild samples in a
// row (an ejection spike, a dropped bit) vanish, while a step keeps its place
// to the sample and a plateau three samples wide or more keeps its value.

function medianOfThree(a: number, b: number, c: number): number {
  const low = a < b ? a : b;
  const high = a < b ? b : a;
  return c <= low ? low : c >= high ? high : c;
}

function medianOfFive(a: number, b: number, c: number, d: number, e: number): number {
  // Of a, b, c, d, the larger pair minimum and the smaller pair maximum are the
  // middle two, whichever way the four are paired; the median of the five is
  // the median of those two and e.
  const low = a < b ? a : b;
  const high = a < b ? b : a;
  const low2 = c < d ? c : d;
  const high2 = c < d ? d : c;
  return medianOfThree(e, low > low2 ? low : low2, high < high2 ? high : high2);
}

/**
 * The median of each sample with its two neighbours on either side; at the ends,
 * of the three samples nearest the end. Fewer than three samples are copied.
 */
export function medianFilter(values: Float64Array): Float64Array {
  const n = values.length;
  if (n < 3) return values.slice();
  const out = new Float64Array(n);
  // The window's samples travel in variables: each is read from the array once.
  let a = values[0];
  let b = values[1];
  let c = values[2];
  let d = values[3];
  for (let i = 2; i < n - 2; i++) {
    const e = values[i + 2];
    out[i] = medianOfFive(a, b, c, d, e);
    a = b;
    b = c;
    c = d;
    d = e;
  }
  out[0] = out[1] = medianOfThree(values[0], values[1], values[2]);
  out[n - 1] = out[n - 2] = medianOfThree(values[n - 3], values[n - 2], values[n - 1]);
  return out;
}
