// Logs saved as CSV files, opened without a tag: the page that shows one, where
// its Back leads, and the files the user chose before. The host reads only files
// the user chose (the open dialog, a drop on the window, the recent list).
import { invoke, openFileDialog } from '../host/backend';
import { navigate } from './router';

export const savedLogFilters = [
  { name: 'CSV files', extensions: ['csv'] },
  { name: 'All files', extensions: ['*'] },
];

/** The viewer's address for the saved log at `path`: the whole path is one segment. */
export function savedLogPath(path: string): string {
  return `/saved/${encodeURIComponent(path)}`;
}

let returnPath = '/';

/** Shows the saved log at `path`; its Back returns to the page shown now. */
export function openSavedLog(path: string): void {
  if (typeof location !== 'undefined' && !location.pathname.startsWith('/saved/')) returnPath = location.pathname;
  navigate(savedLogPath(path));
}

/** Where Back leads from a saved log: the page it was opened from (a saved log opened from another goes where that one would). */
export function savedLogReturnPath(): string {
  return returnPath;
}

/** The path of the file the user picks in the open dialog, or null when they cancel. */
export function chooseSavedLog(title: string): Promise<string | null> {
  return openFileDialog({ title, filters: savedLogFilters });
}

/** The file's text as the host read it; rejects with the reason when it could not. */
export function readSavedLogFile(path: string): Promise<string> {
  return invoke<string>('read_log_file', { path });
}

/** Puts a file that opened as a log at the top of the recent files; rejects with the reason when the list cannot be kept. */
export async function rememberSavedLog(path: string): Promise<void> {
  await invoke('remember_log_file', { path });
}
