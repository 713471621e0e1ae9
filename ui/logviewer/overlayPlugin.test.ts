import { describe, expect, it } from 'vitest';
import { ChartOverlay, type Overlay } from './chartOverlay';
import { drawOverlay, overlayLook, type OverlayTarget } from './overlayPlugin';

// A canvas that records what is drawn: lines (with their colour), filled rectangles and texts.
function recordingTarget() {
  const lines: { x1: number; x2: number; stroke: string }[] = [];
  const rects: { left: number; width: number; fill: string }[] = [];
  const texts: { text: string; x: number; y: number }[] = [];
  const path: [number, number][] = [];
  const ctx = {
    strokeStyle: '',
    fillStyle: '',
    lineWidth: 1,
    font: '',
    textBaseline: '',
    textAlign: 'left',
    save() {},
    restore() {},
    clip() {},
    rect() {},
    beginPath: () => (path.length = 0),
    moveTo: (x: number, y: number) => path.push([x, y]),
    lineTo: (x: number, y: number) => path.push([x, y]),
    stroke: () => lines.push({ x1: path[0]?.[0], x2: path[path.length - 1]?.[0], stroke: ctx.strokeStyle }),
    fillRect: (left: number, _top: number, width: number) => rects.push({ left, width, fill: ctx.fillStyle }),
    fillText: (text: string, x: number, y: number) => texts.push({ text, x, y }),
    measureText: (text: string) => ({ width: text.length * 6 }),
  };
  // Plot from x = 100 to 500 px for times 0..10 s; y = value px.
  const target: OverlayTarget = {
    ctx: ctx as unknown as CanvasRenderingContext2D,
    bbox: { left: 100, top: 10, width: 400, height: 200 },
    x: (time) => 100 + time * 40,
    y: (value) => value,
  };
  return { target, lines, rects, texts };
}

const none: Overlay = { events: [], selection: null, fit: null };

describe('the overlay on a chart', () => {
  it('draws each event inside the plot as a line down one pixel column, labelled, and leaves out those outside it', () => {
    const { target, lines, texts } = recordingTarget();
    const events = [
      { label: 'Launch', time: 1 },
      { label: 'Burnout', time: 1.5 },
      { label: 'Apogee', time: 5 },
      { label: 'Landing', time: 9.9 },
      { label: 'Beyond', time: 12 },
    ];
    drawOverlay(target, { ...none, events }, 'Altitude');
    expect(lines).toEqual([140.5, 160.5, 300.5, 496.5].map((x) => ({ x1: x, x2: x, stroke: overlayLook.marker })));
    // A label that would overlap the one before goes a line lower; one that would run past
    // the plot's right edge goes on the line's left (labels are 6 px a letter here).
    expect(texts).toEqual([
      { text: 'Launch', x: 143.5, y: 12 },
      { text: 'Burnout', x: 163.5, y: 25 },
      { text: 'Apogee', x: 303.5, y: 12 },
      { text: 'Landing', x: 451.5, y: 12 },
    ]);
  });

  it('shades the selection within the plot, at least one pixel wide', () => {
    const cases: [readonly [number, number], { left: number; width: number }][] = [
      [[2, 4], { left: 180, width: 80 }],
      [[-5, 1], { left: 100, width: 40 }],
      [[3, 3], { left: 220, width: 1 }],
    ];
    for (const [selection, expected] of cases) {
      const { target, rects } = recordingTarget();
      drawOverlay(target, { ...none, selection }, 'Altitude');
      expect(rects).toEqual([{ ...expected, fill: overlayLook.selection }]);
    }
  });

  it('draws the fitted curve only on the chart of the fitted series, breaking it where a value is missing', () => {
    const fit = { chart: 'Pressure', time: Float64Array.of(1, 2, 3, 4), values: Float64Array.of(5, NaN, 7, 8) };
    const elsewhere = recordingTarget();
    drawOverlay(elsewhere.target, { ...none, fit }, 'Altitude');
    expect(elsewhere.lines).toEqual([]);
    const { target, lines } = recordingTarget();
    drawOverlay(target, { ...none, fit }, 'Pressure');
    expect(lines).toEqual([{ x1: 140, x2: 260, stroke: overlayLook.fit }]);
  });
});

describe('the overlay shared by the charts', () => {
  it('tells its listeners of a change, not of a repeat, until they stop listening', () => {
    const overlay = new ChartOverlay();
    const seen: Overlay[] = [];
    const stop = overlay.listen((value) => seen.push(value));
    const selection = [1, 2] as const;
    overlay.set({ selection });
    overlay.set({ selection });
    stop();
    overlay.set({ selection: null });
    expect(seen).toEqual([{ events: [], selection, fit: null }]);
    expect(overlay.value.selection).toBeNull();
  });
});
