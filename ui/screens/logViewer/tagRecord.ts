// A stored log's text as the tag's reply carries it.
import type { CallResult } from '../../protocol/callResult';

// The battery wait before a log is read from the tag.
export const loadWaitMs = 1000;

// The reply carried no log text at all (an empty reply body).
export const noRecordText = 'The tag sent no log data';

export function recordOf(result: CallResult & { success: true }): string {
  if ('data' in result && typeof result.data.record === 'string') return result.data.record;
  throw new Error(noRecordText);
}
