// Watches the system's list of ports while the workspace is shown: when the
// selected tag's port is no longer listed the tag was unplugged, and nothing
// more can be sent to it.
import { errorText } from '../../host/errorText';
import { invoke, sleep } from '../../workspace/helpers';
import { readDeviceList } from '../../screens/discovery/deviceRows';

export const PORT_CHECK_MS = 1000;

export interface PortWatchOptions {
  // While true the port may leave the list on purpose (a firmware flash restarts the tag).
  paused?: () => boolean;
}

// Lists the ports every second; calls `onGone` once, when a listing lacks `port`.
// A listing that fails says nothing about the tag: the next one decides. The
// returned function ends the watch.
export function watchPort(port: string, onGone: () => void, { paused = () => false }: PortWatchOptions = {}): () => void {
  let running = true;
  let failureLogged = false;
  void (async () => {
    while (running) {
      await sleep(PORT_CHECK_MS);
      if (!running || paused()) continue;
      let listed: boolean;
      try {
        listed = readDeviceList(await invoke('get_usb_devices')).some((device) => device.port === port);
        failureLogged = false;
      } catch (error) {
        if (!failureLogged) console.warn(`Could not list the ports: ${errorText(error)}`);
        failureLogged = true;
        continue;
      }
      if (running && !listed) {
        running = false;
        onGone();
      }
    }
  })();
  return () => {
    running = false;
  };
}
