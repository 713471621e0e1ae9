// What the stored logs screen knows and does: the tag's file list, loaded on
// entry and on Reload; a failed load keeps the rows of the last good one.
import * as toasts from '../../components/toasts';
import { markEach, marks } from '../../host/instrumentation';
import { withBatteryPaused } from '../../workspace/batteryGate';
import { deviceCall } from '../../workspace/deviceCall';
import { rememberListedSizes } from '../../workspace/listedLogSizes';
import type { Visit } from '../../workspace/visit';
import { cutListText, parseStoreList, shownFiles, totalSize, wholeRecords, type StoreFile } from './storeList';
import { sizeText } from '../../format/sizeText';

const batteryReadWaitMs = 1000;

// In place of the list while none was read on this visit.
export const notReadText = 'The list of stored logs could not be read';

export class StoredLogsState {
  loading = $state(false);
  // Null until a list was read: a list never read is not an empty store.
  entries = $state.raw<readonly StoreFile[] | null>(null);
  rows = $derived(shownFiles(this.entries ?? []));
  totalText = $derived(this.entries === null ? null : sizeText(totalSize(this.entries)));
  // Said while the last list read had its last record cut short.
  cutNote = $state<string | null>(null);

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
      const arrival = wholeRecords('data' in result ? (result.data.files ?? '') : '');
      this.entries = parseStoreList(arrival.text);
      this.cutNote = arrival.cut === null ? null : cutListText;
      if (arrival.cut !== null) toasts.error(cutListText);
      // The log viewer checks the logs it reads against these sizes.
      const port = this.visit.device?.port;
      if (port !== undefined) rememberListedSizes(port, this.entries);
    } finally {
      this.loading = false;
    }
  }
}
