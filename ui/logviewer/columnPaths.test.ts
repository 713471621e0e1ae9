import { describe, expect, it } from 'vitest';
import { traceColumns, type Projection } from './columnPaths';

// Time and value map straight to pixels, on a plot ten columns wide.
const identity: Projection = { xOffset: 0, xScale: 1, yOffset: 0, yScale: 1, firstColumn: 0, lastColumn: 9 };

// The path as a list of strokes from one point to the next: [x1, y1, x2, y2].
function strokes(xs: number[], ys: (number | null | undefined)[], projection = identity): number[][] {
  const out: number[][] = [];
  let at: [number, number] = [NaN, NaN];
  traceColumns(
    {
      moveTo: (x, y) => (at = [x, y]),
      lineTo: (x, y) => {
        out.push([...at, x, y]);
        at = [x, y];
      },
    },
    xs,
    ys,
    0,
    xs.length - 1,
    projection,
  );
  return out;
}

describe('a series drawn as one stroke per pixel column', () => {
  it.each([
    ['the points of one column as one stroke from the lowest to the highest', [3.1, 3.4, 3.8], [20, 5, 12], [[3.5, 5, 3.5, 20]]],
    [
      'a column next to the previous one reaching back to its last value, so the line is unbroken',
      [3.2, 3.7, 4.5],
      [10, 14, 30],
      [
        [3.5, 10, 3.5, 14],
        [4.5, 14, 4.5, 30],
      ],
    ],
    [
      'points with empty columns between them joined by a segment',
      [1.5, 6.5],
      [10, 30],
      [
        [1.5, 9.5, 1.5, 10.5],
        [1.5, 10, 6.5, 30],
        [6.5, 29.5, 6.5, 30.5],
      ],
    ],
    [
      'a flat stretch as strokes one pixel long around the value',
      [0, 1, 2],
      [7.25, 7.25, 7.25],
      [
        [0.5, 6.75, 0.5, 7.75],
        [1.5, 6.75, 1.5, 7.75],
        [2.5, 6.75, 2.5, 7.75],
      ],
    ],
    [
      'a gap where a value is missing, without joining across it',
      [1, 2, 3],
      [10, null, 30],
      [
        [1.5, 9.5, 1.5, 10.5],
        [3.5, 29.5, 3.5, 30.5],
      ],
    ],
    [
      // Another flight's point on the shared time axis: this line runs on past it.
      'no gap where a point belongs to another line',
      [1, 2, 3],
      [10, undefined, 30],
      [
        [1.5, 9.5, 1.5, 10.5],
        [1.5, 10, 3.5, 30],
        [3.5, 29.5, 3.5, 30.5],
      ],
    ],
    [
      'a gap where a value or a time is not a finite number',
      [1, 2, NaN, 4, 5],
      [10, Infinity, 20, 30, NaN],
      [
        [1.5, 9.5, 1.5, 10.5],
        [4.5, 29.5, 4.5, 30.5],
      ],
    ],
    [
      'rows far beyond the plot in the columns just outside it, joined along their true slope',
      [-1e3, 0.5, 1e3],
      [10, 20, 30],
      [
        [-1000, 10, 0.5, 20],
        [0.5, 19.5, 0.5, 20.5],
        [0.5, 20, 1000, 30],
      ],
    ],
  ])('draws %s', (_, xs, ys, expected) => {
    expect(strokes(xs, ys)).toEqual(expected);
  });

  it('places points through the projection', () => {
    const projection: Projection = { xOffset: 10, xScale: 2, yOffset: 100, yScale: -4, firstColumn: 10, lastColumn: 29 };
    expect(strokes([1, 1.2], [5, 10], projection)).toEqual([[12.5, 60, 12.5, 80]]);
  });
});
