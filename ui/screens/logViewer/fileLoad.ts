// Loading a log from a file the app saved. A file that cannot be read or is no saved log is
// said so, and the user is taken back.
import { errorText } from '../../host/errorText';
import { marks, markStep } from '../../host/instrumentation';
import { skippedText } from '../../logviewer/readableRows';
import { readSavedLog } from '../../logviewer/savedLog';
import type { ViewerCore } from './viewerCore';
import type { LogSource } from './viewerState';

export async function loadFromFile(core: ViewerCore, source: LogSource & { kind: 'file' }): Promise<void> {
  core.update({ loading: true, received: null });
  const { showError, goTo } = core.deps;
  try {
    markStep(marks.logRequested);
    const text = await core.deps.readFile(source.path);
    if (core.visit.signal.aborted) return;
    const reading = readSavedLog(core.fileName, text);
    if (!reading.ok) {
      showError(reading.problem);
      goTo(source.returnTo);
      return;
    }
    rememberFile(core, source.path);
    const log = reading.log;
    core.log = log;
    core.readableRows = reading.readable;
    markStep(marks.logDecoded, { rows: log.rows.length });
    core.update({ rowCount: log.rows.length, incomplete: null, skipped: skippedText(reading.readable) });
    const raw = core.seriesFor(log, false);
    markStep(marks.logRawSeries);
    core.summaryDone = core.showSummary(reading.readable.numbers, raw);
    core.update({ charts: core.chartsFor(true) });
  } catch (error) {
    if (core.visit.signal.aborted) return;
    showError(errorText(error));
    goTo(source.returnTo);
  } finally {
    core.update({ loading: false, received: null });
  }
}

// In the background: the charts do not wait for the list; a list that cannot be kept is said so.
export function rememberFile(core: ViewerCore, path: string): void {
  core.deps.remember(path).catch((error) => core.deps.showError(errorText(error)));
}
