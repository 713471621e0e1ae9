// What the stored logs screen knows and does: the tag's file list, loaded on
// entry and on Reload; a failed load keeps the rows of the last good one.
import * as toasts from '../../components/toasts';
import { markEach, marks } from '../../host/instrumentation';
import { withBatteryPaused } from '../../workspace/batteryGate';
import { deviceCall } from '../../workspace/deviceCall';
import { rememberListedSizes } from '../../workspace/listedLogSizes';
import type { Visit } from '../../workspace/visit';
import { parseStoreList, shownFiles, totalSize, type StoreFile } from './storeList';
import { sizeText } from '../../format/sizeText';

const batteryReadWaitMs = 1000;

export class StoredLogsState {
  loading = $state(false);
  entries = $state.raw<readonly StoreFile[]>([]);
  rows = $derived(shownFiles(this.entries));
  totalText = $derived(sizeText(totalSize(this.entries)));

  // A list that arrives after the screen was left, or from a tag no longer selected, is dropped.
  constructor(private readonly visit: Visit) {}

  async load(): Promise<void> {
    if (this.loading) return;
    this.loading = true;
    try {
      const result = await withBatteryPaused({ waitMs: batteryReadWaitMs }, async () =>
        this.visit.current ? deviceCall('/store-meta', 'get') : null,
      );
      if (result === null) return;
      markEach(marks.storeListReceived);
      if (!this.visit.current) return;
      if (!result.success) {
        toasts.error('Data could not be retrieved');
        return;
      }
      // The tag answers an empty store with a reply of zero length: no data, no files.
      this.entries = 'data' in result ? parseStoreList(result.data.files ?? '') : [];
      // The log viewer checks the logs it reads against these sizes.
      const port = this.visit.device?.port;
      if (port !== undefined) rememberListedSizes(port, this.entries);
    } finally {
      this.loading = false;
    }
  }
}
