// Draws a chart's overlay (see chartOverlay.ts) on its canvas after the series:
// the selection as a shaded band, the event markers as labelled vertical lines,
// the fitted curve as a line. A few rectangles and lines per redraw: it costs
// nothing next to the series, and a change of the overlay redraws from the
// paths the chart already has.
import type uPlot from 'uplot';
import type { ChartOverlay, Overlay } from './chartOverlay';

export const overlayLook = {
  marker: 'rgb(255, 196, 0)',
  selection: 'rgba(120, 200, 255, 0.16)',
  fit: 'rgb(255, 255, 255)',
  font: '11px sans-serif',
};

/** The colours and font the overlay is drawn in. */
export type OverlayLook = { [K in keyof typeof overlayLook]: string };

/** The part of the canvas a chart draws in, in canvas pixels. */
interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** What drawing needs of the chart: the canvas, the plot's box, and positions of values in canvas pixels. */
export interface OverlayTarget {
  ctx: CanvasRenderingContext2D;
  bbox: Box;
  x(time: number): number;
  y(value: number): number;
}

// A one-pixel line down the middle of a pixel column, so that it is drawn in its colour, not blended over two.
const column = (x: number) => Math.floor(x) + 0.5;

function drawSelection(target: OverlayTarget, [from, to]: readonly [number, number], look: OverlayLook): void {
  const { ctx, bbox } = target;
  const left = Math.max(bbox.left, target.x(from));
  const right = Math.min(bbox.left + bbox.width, target.x(to));
  if (!(right >= left)) return;
  ctx.fillStyle = look.selection;
  // At least one pixel wide: a selection of one row still shows.
  ctx.fillRect(left, bbox.top, Math.max(1, right - left), bbox.height);
}

function drawEvents(target: OverlayTarget, events: Overlay['events'], pixelRatio: number, look: OverlayLook): void {
  const { ctx, bbox } = target;
  ctx.strokeStyle = look.marker;
  ctx.fillStyle = look.marker;
  ctx.lineWidth = 1;
  ctx.font = look.font.replace(/^\d+/, (size) => String(Number(size) * pixelRatio));
  ctx.textBaseline = 'top';
  const lineHeight = 13 * pixelRatio;
  // Where the last label ended on each line of labels: one that would overlap it goes a line lower.
  const lineEnds: number[] = [];
  for (const { label, time } of events) {
    const x = target.x(time);
    if (!(x >= bbox.left && x <= bbox.left + bbox.width)) continue;
    const at = column(x);
    ctx.beginPath();
    ctx.moveTo(at, bbox.top);
    ctx.lineTo(at, bbox.top + bbox.height);
    ctx.stroke();
    // The label beside the line, on the side where it fits.
    const width = ctx.measureText(label).width;
    const right = at + 3 * pixelRatio + width <= bbox.left + bbox.width;
    const start = right ? at + 3 * pixelRatio : at - 3 * pixelRatio - width;
    let line = lineEnds.findIndex((end) => end < start);
    if (line < 0) line = lineEnds.length;
    lineEnds[line] = start + width + 3 * pixelRatio;
    ctx.textAlign = 'left';
    ctx.fillText(label, start, bbox.top + 2 * pixelRatio + line * lineHeight);
  }
}

function drawFit(target: OverlayTarget, { time, values }: NonNullable<Overlay['fit']>, pixelRatio: number, look: OverlayLook): void {
  const { ctx } = target;
  ctx.strokeStyle = look.fit;
  ctx.lineWidth = 2 * pixelRatio;
  ctx.beginPath();
  let drawing = false;
  for (let i = 0; i < time.length; i++) {
    const x = target.x(time[i]);
    const y = target.y(values[i]);
    if (!Number.isFinite(x) || !Number.isFinite(y)) {
      drawing = false;
      continue;
    }
    if (drawing) ctx.lineTo(x, y);
    else ctx.moveTo(x, y);
    drawing = true;
  }
  ctx.stroke();
}

/** Draws `overlay` as the chart titled `chart` shows it. */
export function drawOverlay(target: OverlayTarget, overlay: Overlay, chart: string, pixelRatio = 1, look: OverlayLook = overlayLook): void {
  const { ctx, bbox } = target;
  ctx.save();
  ctx.beginPath();
  ctx.rect(bbox.left, bbox.top, bbox.width, bbox.height);
  ctx.clip();
  if (overlay.selection) drawSelection(target, overlay.selection, look);
  if (overlay.fit && overlay.fit.chart === chart) drawFit(target, overlay.fit, pixelRatio, look);
  drawEvents(target, overlay.events, pixelRatio, look);
  ctx.restore();
}

/**
 * A plugin that draws `overlay` on the chart titled `chart`, and redraws the chart
 * when it changes: once, at the next frame, however many changes came before it, so
 * that what changed it (a selection's table) shows first.
 */
export function overlayPlugin(overlay: ChartOverlay, chart: string): uPlot.Plugin {
  let stop = () => {};
  let frame = 0;
  return {
    hooks: {
      init: (self) => {
        stop = overlay.listen(() => {
          frame ||= requestAnimationFrame(() => {
            frame = 0;
            self.redraw(false);
          });
        });
      },
      draw: (self) => {
        const target: OverlayTarget = {
          ctx: self.ctx,
          bbox: self.bbox,
          x: (time) => self.valToPos(time, 'x', true),
          y: (value) => self.valToPos(value, 'y', true),
        };
        drawOverlay(target, overlay.value, chart, devicePixelRatio || 1);
      },
      destroy: () => {
        stop();
        cancelAnimationFrame(frame);
      },
    },
  };
}
