// Draws one log chart off screen, on paper colours and at any pixel density, for
// the saved image and the printed report. The chart library sizes its canvas by
// the screen's own pixel ratio, so a denser drawing is a larger chart with every
// length (fonts, axis sizes, gaps, line widths) multiplied by the same factor:
// its canvas has scale × devicePixelRatio pixels per CSS pixel of the drawing.
import uPlot from 'uplot';
import type { TimeWindow } from './chartGroup';
import type { Overlay } from './chartOverlay';
import { timeRange, valueRange } from './chartScales';
import type { ChartSpec } from './chartSpecs';
import { joinWindows } from './chartJoin';
import { ChartWindow } from './chartWindow';
import { columnPaths } from './columnPaths';
import { drawOverlay, type OverlayLook } from './overlayPlugin';

export interface PaperLook {
  background: string;
  text: string;
  grid: string;
  // Font family; sizes are set per drawing.
  family: string;
  series: readonly string[];
  // With two flights on a chart: the first flight's lines in one colour family, the second's in another.
  firstFlight: readonly string[];
  secondFlight: readonly string[];
  // A note that the picture shows less than the whole log.
  warning: string;
  overlay: OverlayLook;
}

// Dark lines and text on white: what a printer and a printed page show well.
export const paperLook: PaperLook = {
  background: 'rgb(255, 255, 255)',
  text: 'rgb(26, 29, 36)',
  grid: 'rgba(26, 29, 36, 0.14)',
  family: "'Manrope', sans-serif",
  series: ['rgb(29, 92, 204)', 'rgb(196, 38, 110)', 'rgb(0, 128, 124)'],
  // Blues and greens, then oranges and reds: which flight a line is told by its colour family alone.
  firstFlight: ['rgb(29, 92, 204)', 'rgb(0, 128, 124)', 'rgb(90, 60, 180)'],
  secondFlight: ['rgb(214, 96, 0)', 'rgb(200, 30, 45)', 'rgb(150, 110, 0)'],
  warning: 'rgb(180, 20, 20)',
  overlay: { marker: 'rgb(184, 104, 0)', selection: 'rgba(29, 120, 230, 0.16)', fit: 'rgb(0, 0, 0)', font: '11px sans-serif' },
};

export interface ChartDrawing {
  // The time shown: the screen's zoom, or null for the whole log.
  window: TimeWindow;
  overlay: Overlay;
  // The chart's size in CSS pixels, as on screen or on paper.
  width: number;
  height: number;
  // How much denser than the screen.
  scale: number;
  look?: PaperLook;
  // Font size of the axes in CSS pixels.
  fontSize?: number;
}

// The value axes' width, as on screen (LineChart), so that the plots of all charts line up.
const valueAxisWidth = 80;

function chartOptions(chart: ChartSpec, drawing: ChartDrawing, look: PaperLook, drawn: () => boolean): uPlot.Options {
  const s = drawing.scale;
  const font = `${Math.round((drawing.fontSize ?? 12) * s)}px ${look.family}`;
  const axis = {
    stroke: look.text,
    font,
    labelFont: font,
    labelSize: 24 * s,
    gap: 5 * s,
    grid: { stroke: look.grid, width: s },
    ticks: { stroke: look.grid, width: s, size: 8 * s },
  };
  return {
    width: Math.round(drawing.width * s),
    height: Math.round(drawing.height * s),
    // The right side left to the chart library, which keeps room for the last time label there.
    padding: [10 * s, null, 0, 0],
    legend: { show: false },
    cursor: { show: false },
    scales: {
      x: { time: false, auto: false, range: (_chart, min, max) => timeRange(min, max, chart.time) },
      y: { range: (_chart, min, max) => valueRange(min, max) },
    },
    axes: [
      { ...axis, label: chart.options.bottomTitle, space: 60 * s, size: 40 * s },
      { ...axis, label: chart.options.leftTitle, space: 30 * s, size: valueAxisWidth * s },
    ],
    series: [
      { label: chart.options.bottomTitle },
      ...chartLegend(chart, look).map(({ name, colour }) => ({
        label: name,
        stroke: colour,
        // A little bolder than on screen: a hairline fades on paper.
        width: 1.5 * s,
        spanGaps: false,
        paths: columnPaths(),
        pxAlign: 0,
      })),
    ],
    hooks: {
      draw: [
        (self) => {
          const target = {
            ctx: self.ctx,
            bbox: self.bbox,
            x: (time: number) => self.valToPos(time, 'x', true),
            y: (value: number) => self.valToPos(value, 'y', true),
          };
          drawOverlay(target, drawing.overlay, chart.options.title, s * (devicePixelRatio || 1), look.overlay);
          drawn();
        },
      ],
    },
  };
}

/** Every line of `chart` with its colour, the first flight's and then the second's, as drawn on paper. */
export function chartLegend(chart: ChartSpec, look: PaperLook = paperLook): { name: string; colour: string }[] {
  if (!chart.second) return chart.series.map((one, i) => ({ name: one.name, colour: look.series[i % look.series.length] }));
  const coloured = (series: ChartSpec['series'], colours: readonly string[]) => series.map((one, i) => ({ name: one.name, colour: colours[i % colours.length] }));
  return [...coloured(chart.series, look.firstFlight), ...coloured(chart.second.series, look.secondFlight)];
}

/** Draws `chart` as `drawing` asks, on the look's background; a second flight over the first. */
export async function renderChart(chart: ChartSpec, drawing: ChartDrawing): Promise<HTMLCanvasElement> {
  const look = drawing.look ?? paperLook;
  const first = new ChartWindow(chart.time, chart.series.map((one) => one.values));
  const second = chart.second ? new ChartWindow(chart.second.time, chart.second.series.map((one) => one.values)) : null;
  const points = {
    data: (from: number, to: number, pixels: number) =>
      second ? joinWindows(first.data(from, to, pixels), second.data(from, to, pixels)).data : first.data(from, to, pixels),
  };
  const [from, to] = drawing.window ?? timeRange(chart.options.domain[0], chart.options.domain[1], chart.time);
  // Kept out of sight but in the document, where the chart library measures and draws as it does on screen.
  const host = document.createElement('div');
  host.style.cssText = 'position: fixed; left: -100000px; top: 0; visibility: hidden;';
  document.body.append(host);
  let plot: uPlot | undefined;
  try {
    // Done at the first drawing of the window asked for.
    let windowSet = false;
    const drawn = new Promise<void>((resolve) => {
      const options = chartOptions(chart, drawing, look, () => {
        if (windowSet) resolve();
        return windowSet;
      });
      const data = points.data(from, to, options.width * (devicePixelRatio || 1)) as uPlot.AlignedData;
      plot = new uPlot(options, data, host);
      windowSet = true;
      plot.setScale('x', { min: from, max: to });
    });
    await drawn;
    const shown = plot!;
    // The plot's canvas has no background of its own: paper goes under the drawing.
    const canvas = document.createElement('canvas');
    canvas.width = shown.ctx.canvas.width;
    canvas.height = shown.ctx.canvas.height;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('The chart could not be drawn: the browser gave no canvas to draw on');
    context.fillStyle = look.background;
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(shown.ctx.canvas, 0, 0);
    return canvas;
  } finally {
    plot?.destroy();
    host.remove();
  }
}
