// Stopping a device call its caller no longer wants (a screen that was left):
// the call carries a cancel id to write_data, and an abort asks the host to stop
// that read at once with cancel_write. The host then fails the call with this text.
import { invoke } from '../host/backend';
import { errorText } from '../host/errorText';

export const cancelledText = 'Cancelled';

let calls = 0;

export interface FollowedCancel {
  cancelId: string;
  stop: () => void;
}

// Ties one write_data call to `signal`; without a signal there is nothing to follow.
export function followCancel(signal: AbortSignal | undefined): FollowedCancel | null {
  if (!signal) return null;
  const cancelId = `cancel-${Date.now().toString(36)}-${++calls}`;
  const onAbort = () => {
    invoke('cancel_write', { cancelId }).catch((error) => console.warn(`Could not stop a device read: ${errorText(error)}`));
  };
  signal.addEventListener('abort', onAbort, { once: true });
  return { cancelId, stop: () => signal.removeEventListener('abort', onAbort) };
}
