// How big the log being loaded should be: its size in the last list of stored logs, when it was listed.
import { listedLogSize } from '../../workspace/listedLogSizes';

export function expectedLogSize(fileName: string): bigint | null {
  return listedLogSize(fileName);
}
