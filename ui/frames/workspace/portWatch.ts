// Watches the selected tag's port while the workspace is shown: when the port
// is gone the tag was unplugged, and nothing more can be sent to it. The host
// looks at that one port, which costs far less than listing every port.
import { errorText } from '../../host/errorText';
import { invoke, sleep } from '../../workspace/helpers';

export const PORT_CHECK_MS = 1000;

export interface PortWatchOptions {
  // While true the port may leave the list on purpose (a firmware flash restarts the tag).
  paused?: () => boolean;
}

// Looks every second; calls `onGone` once, when `port` is no longer there.
// A look that fails says nothing about the tag: the next one decides. The
// returned function ends the watch.
export function watchPort(port: string, onGone: () => void, { paused = () => false }: PortWatchOptions = {}): () => void {
  let running = true;
  let failureLogged = false;
  void (async () => {
    while (running) {
      await sleep(PORT_CHECK_MS);
      if (!running || paused()) continue;
      let present: unknown;
      try {
        present = await invoke('port_present', { port });
        failureLogged = false;
      } catch (error) {
        if (!failureLogged) console.warn(`Could not look at the port: ${errorText(error)}`);
        failureLogged = true;
        continue;
      }
      if (running && present === false) {
        running = false;
        onGone();
      }
    }
  })();
  return () => {
    running = false;
  };
}
