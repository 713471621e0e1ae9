// Exporting the loaded log as CSV. A log that arrived incomplete is never offered as if it were the whole log.
import { csvContent, csvFileName } from '../../logviewer/csvExport';
import type { ViewerCore } from './viewerCore';

export function exportLog(core: ViewerCore): void {
  const log = core.log;
  if (!log || log.rows.length === 0 || core.state.incomplete !== null) return;
  core.deps.download(csvContent(log), csvFileName(core.fileName));
}
