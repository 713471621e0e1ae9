// Reads every recording `<name>.txt` with its `<name>.reference.json` in a folder of
// real flights, sums each up as the log viewer does, and prints every summary row
// beside its reference, the margin it must keep (the reference's uncertainty or the
// floor, whichever is larger) and whether it does. The recordings stay where they
// are: nothing of them is copied into the project.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { summarizeFlight } from '../../ui/logviewer/analysis/flightSummary';
import { flightNotes, flightSummaryRows } from '../../ui/logviewer/analysis/summaryText';
import { decodeLog } from '../../ui/logviewer/logRecord';
import { buildLogSeries } from '../../ui/logviewer/logSeries';
import { compareWithReference, type Reference } from './compare';

const folder = process.argv[2];
const names = readdirSync(folder)
  .filter((file) => file.endsWith('.reference.json'))
  .map((file) => file.slice(0, -'.reference.json'.length))
  .sort();

let failures = 0;
for (const name of names) {
  const reference = JSON.parse(readFileSync(join(folder, `${name}.reference.json`), 'utf8')) as Reference;
  const text = readFileSync(join(folder, `${name}.txt`), 'utf8');
  const summary = summarizeFlight(buildLogSeries(decodeLog(text), { smoothed: false }));
  console.log(`\n${name}: ${reference.what ?? ''}`);
  if (summary.kind !== 'flight') {
    console.log('  NO FLIGHT FOUND');
    failures++;
    continue;
  }
  const rows = compareWithReference(summary, reference);
  console.log(`  ${'figure'.padEnd(22)} ${'app'.padStart(10)} ${'reference'.padStart(10)} ${'± u'.padStart(8)} ${'margin'.padStart(8)} ${'error'.padStart(8)}  verdict`);
  for (const row of rows) {
    if (!row.ok) failures++;
    const number = (value: number | null, places = 3) => (value === null ? '—' : value.toFixed(places)).padStart(places === 3 ? 10 : 8);
    console.log(`  ${row.figure.padEnd(22)} ${number(row.app)} ${number(row.reference)} ${number(row.uncertainty, 2)} ${number(row.margin, 2)} ${number(row.error, 2)}  ${row.ok ? 'ok' : 'OUTSIDE'}${row.note ? `  (${row.note})` : ''}`);
  }
  console.log('  as shown:');
  for (const row of flightSummaryRows(summary)) console.log(`    ${row.label}: ${row.text}${row.detail ? ` · ${row.detail}` : ''}`);
  for (const note of flightNotes(summary)) console.log(`    note: ${note}`);
}
console.log(`\n${names.length} flights, ${failures} figures outside their margins`);
