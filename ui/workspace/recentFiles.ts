// The saved logs opened last (at most five, newest first), as the host keeps them
// in the user's settings folder. Files that have gone are taken off the list by
// the host and named here once.
import { invoke } from '../host/backend';
import { errorText } from '../host/errorText';

export interface RecentFiles {
  files: string[];
  // Messages for the user: files that have gone, a list that could not be kept.
  notes: string[];
}

interface HostRecent {
  files: string[];
  gone: string[];
  problem?: string;
}

export const goneText = (path: string): string => `${path} no longer exists: it was taken off the recent files`;

export async function recentFiles(): Promise<RecentFiles> {
  try {
    const recent = await invoke<HostRecent>('recent_log_files');
    const notes = recent.gone.map(goneText);
    if (recent.problem) notes.push(recent.problem);
    return { files: recent.files, notes };
  } catch (error) {
    return { files: [], notes: [`The recent files cannot be shown: ${errorText(error)}`] };
  }
}
