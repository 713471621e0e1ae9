import { csvContentType } from './csvExport';

// The file last offered. The host reads it only after the user has answered its
// save dialog, however long that takes, so it stays readable until another file
// replaces it or the screen that offered it is left.
let offered: string | null = null;

// Hands text (the CSV) or a file's data to the web view as a file download; the host asks where to save it.
export function offerDownload(content: string | Blob, fileName: string): void {
  releaseDownload();
  offered = URL.createObjectURL(content instanceof Blob ? content : new Blob([content], { type: csvContentType }));
  const link = document.createElement('a');
  link.href = offered;
  link.download = fileName;
  link.click();
}

// Frees the file last offered (its screen is left).
export function releaseDownload(): void {
  if (offered !== null) URL.revokeObjectURL(offered);
  offered = null;
}
