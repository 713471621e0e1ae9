// What the log viewer's screen binds, and what the viewer is built from: where the log comes
// from and the seams its jobs reach the world through.
import * as toasts from '../../components/toasts';
import { tagApi } from '../../workspace/tagApi';
import { sleep } from '../../workspace/helpers';
import { interrupts, type InterruptGate } from '../../workspace/interrupts';
import { navigate } from '../../workspace/router';
import { readSavedLogFile, rememberSavedLog } from '../../workspace/savedLogs';
import type { ChartSpec } from '../../logviewer/chartSpecs';
import type { Alignment } from '../../logviewer/flightAlignment';
import { offerDownload } from '../../logviewer/download';
import type { LogSeries } from '../../logviewer/logSeries';
import type { FlightSummary, NoFlight } from '../../logviewer/analysis/flightSummary';
import { prepareSummary, summarizeInBackground } from './backgroundSummary';

export const storedLogsPath = '/manage/data';

export interface LogViewerState {
  loading: boolean;
  // Reply bytes received so far while loading, when the host reports them.
  received: number | null;
  // Valid rows of the record; export and delete need at least one.
  rowCount: number;
  // Set when the log arrived shorter than the tag listed it (or its last line cut):
  // what arrived is charted, whole lines only, and nothing is exported.
  incomplete: string | null;
  // Empty until rows arrived; then the six charts in display order. While loading, the raw
  // values of the rows so far: the smoothed ones depend on every row, and the summary on the whole flight.
  charts: ChartSpec[];
  smoothed: boolean;
  deleting: boolean;
  confirming: boolean;
  // The flight found in the recorded values, or the log's overview; null until a log has loaded.
  summary: FlightSummary | NoFlight | null;
  // Why the summary of this read could not be found ("The flight could not be analysed: …"); null while it is found or once it is.
  summaryFailure: string | null;
  // How many lines could not be read and are not charted, and where the first was; null when every line was read.
  skipped: string | null;
  // Whether the charts mark launch, burnout, apogee and landing.
  showEvents: boolean;
  // Whether the vertical speed chart is shown below the six (off until asked for).
  showSpeed: boolean;
  // A second flight drawn over the first; null when one flight is shown.
  compared: ComparedFlight | null;
  // A second flight is being read.
  comparing: boolean;
}

export interface ComparedFlight {
  name: string;
  summary: FlightSummary | NoFlight;
  // How both flights' times were moved, and the note that says so.
  alignment: Alignment;
}

/** Where the log comes from: the selected tag's stored log, or a file saved by the export (no tag needed). */
export type LogSource = { kind: 'tag' } | { kind: 'file'; path: string; returnTo: string };

export interface LogViewerDeps {
  api: Pick<typeof tagApi, 'call'>;
  gate: InterruptGate;
  wait: (ms: number) => Promise<void>;
  showError: (text: string) => void;
  goTo: (path: string) => void;
  download: (content: string, fileName: string) => void;
  // The summary of `raw`, converted from `numbers`, which it may take away (see backgroundSummary.ts).
  summarize: (numbers: readonly Float64Array[], raw: LogSeries) => Promise<FlightSummary | NoFlight>;
  // Gets the next summary's worker ready while the log arrives.
  prepareSummary: () => void;
  readFile: (path: string) => Promise<string>;
  // Lists a saved log that opened among the recent files.
  remember: (path: string) => Promise<void>;
}

export interface LogViewerOptions extends Partial<LogViewerDeps> {
  // The log's size as the stored logs list gave it; by default the one listed for the selected tag.
  expectedSize?: bigint | null;
  source?: LogSource;
}

export const defaultDeps: LogViewerDeps = {
  api: tagApi,
  gate: interrupts,
  wait: sleep,
  showError: toasts.error,
  goTo: navigate,
  download: offerDownload,
  summarize: summarizeInBackground,
  prepareSummary,
  readFile: readSavedLogFile,
  remember: rememberSavedLog,
};

// Nothing loaded yet: smoothed values and event markers are what a log opens with.
export function initialState(): LogViewerState {
  return {
    loading: false,
    received: null,
    rowCount: 0,
    incomplete: null,
    charts: [],
    smoothed: true,
    deleting: false,
    confirming: false,
    summary: null,
    summaryFailure: null,
    skipped: null,
    showEvents: true,
    showSpeed: false,
    compared: null,
    comparing: false,
  };
}
