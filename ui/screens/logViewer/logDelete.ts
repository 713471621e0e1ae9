// Deleting the viewed log from the tag, once the user confirmed it. A saved file is the
// user's own: the viewer never deletes it.
import { errorText } from '../../host/errorText';
import { withBatteryPaused } from '../../workspace/batteryGate';
import type { ViewerCore } from './viewerCore';
import { storedLogsPath, type LogSource } from './viewerState';

const deleteWaitMs = 500;
const deleteTimeoutMs = 4000;

export async function deleteLog(core: ViewerCore, source: LogSource): Promise<void> {
  if (core.state.deleting || source.kind !== 'tag') return;
  core.update({ deleting: true });
  const { api, gate, wait, showError, goTo } = core.deps;
  const visit = core.visit;
  let succeeded = false;
  try {
    const result = await withBatteryPaused({ waitMs: deleteWaitMs, gate, wait }, async () =>
      visit.current ? api.call('/record', 'delete', { filename: core.fileName }, '', deleteTimeoutMs) : null,
    );
    if (result === null) return;
    succeeded = result.success;
    if (!succeeded) showError('Failed to delete file');
  } catch (error) {
    showError(errorText(error));
  } finally {
    core.update({ deleting: false });
  }
  // A delete that ends after the viewer was left moves nobody to another screen.
  if (succeeded && visit.current) goTo(storedLogsPath);
}
