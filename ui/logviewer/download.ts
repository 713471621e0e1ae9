import { csvContentType } from './csvExport';

// Hands text to the web view as a file download; the host asks where to save it.
export function offerDownload(content: string, fileName: string): void {
  const url = URL.createObjectURL(new Blob([content], { type: csvContentType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.click();
  // The host reads the content only after the user has answered its save dialog.
  setTimeout(() => URL.revokeObjectURL(url), 10 * 60_000);
}
