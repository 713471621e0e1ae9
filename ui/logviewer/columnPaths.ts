// Draws a series as one vertical stroke per pixel column, from the lowest to the
// highest value that falls in that column. A dense, noisy series drawn as a
// polyline zigzags up and down its envelope in every column, and the browser's
// software rasterizer pays for every slanted pixel of it on each redraw; strokes
// that run straight down the middle of a pixel column cover the same pixels at a
// fraction of that cost. Where a column's points join the previous column's, the
// column's stroke reaches the previous column's last value, so the line stays
// unbroken; where empty columns lie between two points, a plain segment joins them.
import type uPlot from 'uplot';

export interface PathSink {
  moveTo(x: number, y: number): void;
  lineTo(x: number, y: number): void;
}

// Canvas pixels of a value: x = xOffset + xScale * time, y = yOffset + yScale * value.
export interface Projection {
  xOffset: number;
  xScale: number;
  yOffset: number;
  yScale: number;
  // Columns beyond these are gathered into the first and last one outside the plot, so that a
  // far-away row beyond the window's edge neither costs a long loop nor draws inside the plot.
  firstColumn: number;
  lastColumn: number;
}

// A stroke shorter than a pixel is drawn one pixel long around its middle, so that a flat
// stretch shows as a line, shaded over the two pixel rows it straddles.
function strokeColumn(sink: PathSink, column: number, low: number, high: number): void {
  if (high - low < 1) {
    const middle = (low + high) / 2;
    low = middle - 0.5;
    high = middle + 0.5;
  }
  sink.moveTo(column + 0.5, low);
  sink.lineTo(column + 0.5, high);
}

// Traces points `from` to `to` (inclusive). A null, NaN or infinite value breaks the line; an
// undefined one is another line's point on a shared time axis (see chartJoin.ts) and is passed over.
export function traceColumns(sink: PathSink, xs: ArrayLike<number>, ys: ArrayLike<number | null | undefined>, from: number, to: number, projection: Projection): void {
  const { xOffset, xScale, yOffset, yScale, firstColumn, lastColumn } = projection;
  let drawing = false;
  let column = 0;
  let low = 0;
  let high = 0;
  let last = 0;
  // Where a segment to or from the last point starts: its column's middle, or, beyond the
  // plot, its true place, so that the segment keeps its slope over the plot.
  let lastX = 0;
  for (let i = from; i <= to; i++) {
    const value = ys[i];
    if (value === undefined) continue;
    const time = xs[i];
    if (value === null || value - value !== 0 || time - time !== 0) {
      if (drawing && column >= firstColumn && column <= lastColumn) strokeColumn(sink, column, low, high);
      drawing = false;
      continue;
    }
    const y = yOffset + yScale * value;
    const x = xOffset + xScale * time;
    let at = Math.floor(x);
    let joinX = at + 0.5;
    if (at < firstColumn || at > lastColumn) {
      at = at < firstColumn ? firstColumn - 1 : lastColumn + 1;
      joinX = x;
    }
    if (drawing && at === column) {
      if (y < low) low = y;
      if (y > high) high = y;
    } else if (drawing) {
      const inside = column >= firstColumn && column <= lastColumn;
      if (inside) strokeColumn(sink, column, low, high);
      if (inside && joinX === at + 0.5 && (at === column + 1 || at === column - 1)) {
        low = Math.min(y, last);
        high = Math.max(y, last);
      } else {
        sink.moveTo(lastX, last);
        sink.lineTo(joinX, y);
        low = high = y;
      }
    } else {
      low = high = y;
    }
    drawing = true;
    column = at;
    last = y;
    lastX = joinX;
  }
  if (drawing && column >= firstColumn && column <= lastColumn) strokeColumn(sink, column, low, high);
}

// The chart library's path builder for a series on a horizontal, linear time axis.
export function columnPaths(): uPlot.Series.PathBuilder {
  return (chart, seriesIndex, from, to) => {
    const x = chart.scales[chart.series[0].scale ?? 'x'];
    const y = chart.scales[chart.series[seriesIndex].scale ?? 'y'];
    const stroke = new Path2D();
    const { left, top, width, height } = chart.bbox;
    const xSpan = (x.max ?? 0) - (x.min ?? 0);
    const ySpan = (y.max ?? 0) - (y.min ?? 0);
    if (xSpan > 0 && ySpan > 0 && width > 0 && height > 0) {
      const xScale = width / xSpan;
      const yScale = -height / ySpan;
      traceColumns(stroke, chart.data[0], chart.data[seriesIndex], from, to, {
        xOffset: left - xScale * (x.min ?? 0),
        xScale,
        yOffset: top - yScale * (y.max ?? 0),
        yScale,
        firstColumn: Math.floor(left),
        lastColumn: Math.ceil(left + width) - 1,
      });
    }
    return { stroke, fill: null, clip: null, flags: 0 };
  };
}
