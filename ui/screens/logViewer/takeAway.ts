// Taking a flight away from the viewer: "Save image" (one PNG of the six charts
// as shown) and "Flight report" (a PDF that the host prints from the page's
// print layout). Both go through the host's save dialog.
import { writable, type Readable } from 'svelte/store';
import * as toasts from '../../components/toasts';
import { invoke } from '../../host/backend';
import { errorText } from '../../host/errorText';
import { marks, markStep } from '../../host/instrumentation';
import type { TimeWindow } from '../../logviewer/chartGroup';
import { composeChartImage, imageFileName, pngOf, type ImageNote } from '../../logviewer/chartImage';
import type { Overlay } from '../../logviewer/chartOverlay';
import { chartLegend, paperLook, renderChart, type ChartDrawing } from '../../logviewer/chartRender';
import type { ChartSpec } from '../../logviewer/chartSpecs';
import { offerDownload } from '../../logviewer/download';
import { printedChart, reportFileName, reportLayout, type ReportInput, type ReportLayout } from '../../logviewer/reportLayout';

/** What the charts show now, as the screen has them. */
export interface ShownCharts {
  logName: string;
  charts: readonly ChartSpec[];
  window: TimeWindow;
  overlay: Overlay;
  // Each chart's plot canvas on screen, in CSS pixels, in display order.
  sizes: readonly { width: number; height: number }[];
  // What the picture and the report say of what they show (see takeAwayNotes.ts).
  notes: readonly ImageNote[];
}

export interface PrintedChart {
  title: string;
  legend: readonly { name: string; colour: string }[];
  canvas: HTMLCanvasElement;
}

/** The page printed into the report while it is being saved. */
export interface PrintedReport {
  layout: ReportLayout;
  charts: PrintedChart[];
}

export interface TakeAwayState {
  savingImage: boolean;
  savingReport: boolean;
  report: PrintedReport | null;
}

export interface TakeAwayDeps {
  render: (chart: ChartSpec, drawing: ChartDrawing) => Promise<HTMLCanvasElement>;
  download: (content: Blob, fileName: string) => void;
  saveReport: (fileName: string) => Promise<string | null>;
  // Puts the report's print section into the page, resolving once it is there; the function it
  // resolves with takes it out. The section belongs to the page, not to the screen: a screen left
  // while the user answers the save dialog (a tag unplugged) must not leave another page to print.
  present: (report: PrintedReport) => Promise<() => void>;
  showError: (text: string) => void;
}

const defaultDeps: Omit<TakeAwayDeps, 'present'> = {
  render: renderChart,
  download: offerDownload,
  saveReport: (fileName) => invoke<string | null>('save_report', { fileName }),
  showError: toasts.error,
};

// Twice the screen's pixel density: the picture stays sharp when printed or enlarged.
const imageScale = 2;

/** Each chart's plot canvas as the screen shows it under `root`, in display order. */
export function shownChartSizes(root: ParentNode): { width: number; height: number }[] {
  return [...root.querySelectorAll<HTMLCanvasElement>('.line-chart canvas')].map((canvas) => ({ width: canvas.clientWidth, height: canvas.clientHeight }));
}

export class TakeAway {
  private current: TakeAwayState = { savingImage: false, savingReport: false, report: null };
  private readonly store = writable<TakeAwayState>(this.current);
  private readonly deps: TakeAwayDeps;

  constructor(deps: Partial<TakeAwayDeps> & Pick<TakeAwayDeps, 'present'>) {
    this.deps = { ...defaultDeps, ...deps };
  }

  get state(): Readable<TakeAwayState> {
    return { subscribe: this.store.subscribe };
  }

  private update(change: Partial<TakeAwayState>): void {
    this.current = { ...this.current, ...change };
    this.store.set(this.current);
  }

  /** All six charts at twice the screen's density, as one PNG offered for saving. */
  async saveImage(shown: ShownCharts): Promise<void> {
    if (this.current.savingImage || shown.charts.length === 0) return;
    this.update({ savingImage: true });
    try {
      const density = imageScale * (devicePixelRatio || 1);
      const charts = [];
      for (const [i, chart] of shown.charts.entries()) {
        const size = shown.sizes[i] ?? shown.sizes[0];
        if (!size) throw new Error('The image could not be made: the charts are not on screen');
        const canvas = await this.deps.render(chart, { window: shown.window, overlay: shown.overlay, ...size, scale: imageScale });
        charts.push({ title: chart.options.title, legend: chartLegend(chart), canvas });
      }
      const png = await pngOf(composeChartImage(shown.logName, shown.notes, charts, density, paperLook));
      this.deps.download(png, imageFileName(shown.logName));
    } catch (error) {
      this.deps.showError(errorText(error));
    } finally {
      this.update({ savingImage: false });
    }
  }

  /** The report laid out in the page, then printed by the host to the file the user chooses. */
  async saveReport(shown: ShownCharts, input: ReportInput): Promise<void> {
    if (this.current.savingReport || shown.charts.length === 0) return;
    this.update({ savingReport: true });
    let takeDown: (() => void) | null = null;
    try {
      markStep(marks.reportRequested);
      const charts: PrintedChart[] = [];
      for (const chart of shown.charts) {
        const drawing = { window: shown.window, overlay: shown.overlay, ...printedChart };
        charts.push({ title: chart.options.title, legend: chartLegend(chart), canvas: await this.deps.render(chart, drawing) });
      }
      const report = { layout: reportLayout(input), charts };
      this.update({ report });
      takeDown = await this.deps.present(report);
      markStep(marks.reportLaidOut);
      // The host tells where it went, as it tells of a saved CSV or picture (null: the user cancelled).
      await this.deps.saveReport(reportFileName(input.logName));
      markStep(marks.reportSaved);
    } catch (error) {
      this.deps.showError(errorText(error));
    } finally {
      takeDown?.();
      this.update({ savingReport: false, report: null });
    }
  }
}
