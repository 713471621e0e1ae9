// The name a log's picture and report are offered under starts from the log's name without the
// ".csv" its tag or the export gave it: "1717416573651.csv" becomes "1717416573651.png", not "….csv.png".
export function baseName(logName: string): string {
  return logName.replace(/\.csv$/i, '') || logName;
}
