// One picture of all the log's charts, for "Save image": the log's name on top,
// the notes that say what the picture shows (a log cut short, in large type;
// raw or smoothed values, a zoom, two flights' alignment), then each chart under
// its title and its series' names, in the order the screen shows them, on paper
// colours so that the picture prints well.
import type { PaperLook } from './chartRender';
import { baseName } from './logBaseName';

export interface LegendEntry {
  name: string;
  colour: string;
}

export interface ImageChart {
  title: string;
  // Series names, each drawn beside a swatch of its colour.
  legend: readonly LegendEntry[];
  canvas: { width: number; height: number };
}

/** A line of text above the charts; a warning (the log is incomplete) in large type. */
export interface ImageNote {
  text: string;
  warning?: boolean;
}

interface TextLine {
  text: string;
  x: number;
  y: number;
  size: number;
}

export interface ImageLayout {
  width: number;
  height: number;
  title: TextLine;
  notes: (TextLine & { warning: boolean })[];
  charts: {
    title: TextLine;
    legend: { text: string; colour: string; x: number; y: number; size: number; swatch: { x: number; y: number; size: number } }[];
    at: { x: number; y: number };
  }[];
}

// In CSS pixels of the screen, multiplied by the image's density. Text sizes are those of the
// screen's chart titles and legends, so that the picture at its own size reads as the screen does.
const margin = 16;
const titleSize = 20;
const chartTitleSize = 16;
const legendSize = 13;
const noteSize = 14;
const gap = 6;
const chartGap = 18;

/**
 * Where everything goes, in canvas pixels: `density` is canvas pixels per CSS pixel of the screen
 * (the charts' canvases are drawn at it). Legend entries run left to right and wrap to a new line
 * where they do not fit; `measure` gives a text's width at a size.
 */
export function imageLayout(
  name: string,
  notes: readonly ImageNote[],
  charts: readonly ImageChart[],
  density: number,
  measure: (text: string, size: number) => number,
): ImageLayout {
  const d = density;
  const width = Math.max(...charts.map((chart) => chart.canvas.width), 1) + 2 * margin * d;
  let y = margin * d;
  const title: TextLine = { text: name, x: margin * d, y, size: titleSize * d };
  y += titleSize * d + gap * d;
  const placedNotes = notes.map(({ text, warning = false }) => {
    const size = (warning ? titleSize : noteSize) * d;
    const note = { text, x: margin * d, y, size, warning };
    y += size + gap * d;
    return note;
  });
  y += (chartGap - gap) * d;
  const placed = charts.map((chart) => {
    const chartTitle: TextLine = { text: chart.title, x: margin * d, y, size: chartTitleSize * d };
    y += chartTitleSize * d + gap * d;
    const legend: ImageLayout['charts'][number]['legend'] = [];
    const size = legendSize * d;
    const swatch = size * 0.8;
    let x = margin * d;
    for (const { name: text, colour } of chart.legend) {
      const entry = swatch + gap * d + measure(text, size);
      if (x > margin * d && x + entry > width - margin * d) {
        x = margin * d;
        y += size + gap * d;
      }
      legend.push({ text, colour, x: x + swatch + gap * d, y, size, swatch: { x, y: y + (size - swatch) / 2, size: swatch } });
      x += entry + 3 * gap * d;
    }
    if (legend.length > 0) y += size + gap * d;
    const at = { x: margin * d, y };
    y += chart.canvas.height + chartGap * d;
    return { title: chartTitle, legend, at };
  });
  return { width: Math.ceil(width), height: Math.ceil(y - chartGap * d + margin * d), title, notes: placedNotes, charts: placed };
}

/** Draws the picture of `charts` (their canvases drawn at `density`) under the title `name` and the `notes`. */
export function composeChartImage(
  name: string,
  notes: readonly ImageNote[],
  charts: readonly (ImageChart & { canvas: HTMLCanvasElement })[],
  density: number,
  look: PaperLook,
): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  const context = canvas.getContext('2d');
  if (!context) throw new Error('The image could not be drawn: the browser gave no canvas to draw on');
  const font = (size: number, weight = 600) => `${weight} ${Math.round(size)}px ${look.family}`;
  const layout = imageLayout(name, notes, charts, density, (text, size) => {
    context.font = font(size, 400);
    return context.measureText(text).width;
  });
  canvas.width = layout.width;
  canvas.height = layout.height;
  context.fillStyle = look.background;
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.textBaseline = 'top';
  context.fillStyle = look.text;
  const write = ({ text, x, y, size }: TextLine, weight = 600) => {
    context.font = font(size, weight);
    context.fillText(text, x, y);
  };
  write(layout.title, 700);
  for (const note of layout.notes) {
    context.fillStyle = note.warning ? look.warning : look.text;
    write(note, note.warning ? 700 : 600);
  }
  context.fillStyle = look.text;
  layout.charts.forEach((placed, i) => {
    write(placed.title);
    placed.legend.forEach((entry) => {
      context.fillStyle = entry.colour;
      context.fillRect(entry.swatch.x, entry.swatch.y, entry.swatch.size, entry.swatch.size);
      context.fillStyle = look.text;
      write(entry, 400);
    });
    context.drawImage(charts[i].canvas, placed.at.x, placed.at.y);
  });
  return canvas;
}

/** The picture as PNG data. */
export function pngOf(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('The image could not be made: the browser could not encode it as PNG'))), 'image/png'),
  );
}

/** The name a saved picture of the log `logName` is proposed under. */
export function imageFileName(logName: string): string {
  return `${baseName(logName)}.png`;
}
