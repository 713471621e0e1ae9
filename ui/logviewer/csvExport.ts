import { logColumns } from './logRecord';

export const csvContentType = 'application/octet-stream';

/**
 * The exported file: the column names joined by commas and a line feed, then
 * every line of the record followed by a line feed. The lines joined by line
 * feeds are the record text itself, so the record goes out exactly as it came.
 */
export function csvContent(log: { readonly text: string }): string {
  return `${logColumns.join(',')}\n${log.text}\n`;
}

/** The file name offered for the export: the log's name with ".csv" appended, also to a name that ends so already. */
export function csvFileName(logName: string): string {
  return `${logName}.csv`;
}
