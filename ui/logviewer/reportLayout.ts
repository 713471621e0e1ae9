// What the printed flight report shows, as data: the log and its tag, the
// fields the user filled in, the flight summary when there is one, and which
// charts follow. The report's page lays these out; the host prints it to PDF.
import { deviceModels } from '../workspace/deviceModels';
import { baseName } from './logBaseName';
import type { FlightSummary, NoFlight } from './analysis/flightSummary';
import { comparedSummaryRows, flightSummaryRows, noFlightMessage, noFlightRows, type ComparedRow, type SeriesOverviewRow, type SummaryRow } from './analysis/summaryText';
import type { ImageNote } from './chartImage';

import { reportFieldNames, type ReportFields } from './reportFields';

export interface ReportFact {
  label: string;
  text: string;
}

export interface ReportTag {
  name?: string;
  serialNumber?: string;
  // The hardware ID as the tag gave it (decimal text): names a tag that has no name of its own.
  modelNumber?: string;
}

function tagName(tag: ReportTag | null): string {
  const name = tag?.name?.trim();
  if (name) return name;
  const code = tag?.modelNumber?.trim();
  const model = code && /^\d+$/.test(code) ? deviceModels.find((entry) => entry.code === Number(code) && entry.code !== 0) : undefined;
  return model?.name ?? unknown;
}

export type ReportSummary =
  | { kind: 'flight'; rows: SummaryRow[] }
  | { kind: 'none'; message: string; facts: SummaryRow[]; series: SeriesOverviewRow[] }
  // Two flights, a column each, their times on the charts' shared axis as `note` says.
  | { kind: 'compared'; names: readonly [string, string]; rows: ComparedRow[]; note: string }
  // The summary was not found (yet, or it failed): the report says so instead of leaving it out silently.
  | { kind: 'missing'; message: string };

export interface ReportLayout {
  title: string;
  // What the charts show, printed above everything else: a log cut short in large type.
  notes: readonly ImageNote[];
  facts: ReportFact[];
  fields: ReportFact[];
  summary: ReportSummary;
}

/** A second flight shown with the first: both names, both summaries with times already on the shared axis, and the note saying so. */
export interface ReportComparison {
  names: readonly [string, string];
  summaries: readonly [FlightSummary | NoFlight | null, FlightSummary | NoFlight | null];
  note: string;
}

export interface ReportInput {
  logName: string;
  tag: ReportTag | null;
  // The log's start as the stored logs list shows it.
  startText: string;
  summary: FlightSummary | NoFlight | null;
  fields: ReportFields;
  notes: readonly ImageNote[];
  compared: ReportComparison | null;
}

export const summaryMissingText = 'The flight summary was not available when this report was made.';

const unknown = 'Unknown';

export function reportLayout({ logName, tag, startText, summary, fields, notes, compared }: ReportInput): ReportLayout {
  const facts: ReportFact[] = [
    { label: 'Log', text: logName },
    { label: 'Tag', text: tagName(tag) },
    { label: 'Serial number', text: tag?.serialNumber?.trim() || unknown },
    { label: 'Started', text: startText },
  ];
  let shown: ReportSummary;
  const [first, second] = compared?.summaries ?? [null, null];
  if (compared && first && second) shown = { kind: 'compared', names: compared.names, rows: comparedSummaryRows([first, second]), note: compared.note };
  else if (summary === null || compared) shown = { kind: 'missing', message: summaryMissingText };
  else if (summary.kind === 'flight') shown = { kind: 'flight', rows: flightSummaryRows(summary) };
  else shown = { kind: 'none', message: noFlightMessage, ...noFlightRows(summary) };
  return {
    title: compared ? `Flight report: ${compared.names[0]} compared with ${compared.names[1]}` : `Flight report: ${logName}`,
    notes,
    facts,
    // All four are printed, filled in or not, so that a blank one can be written on by hand.
    fields: reportFieldNames.map((label) => ({ label, text: fields[label].trim() })),
    summary: shown,
  };
}

/** The name a saved report of the log `logName` is proposed under. */
export function reportFileName(logName: string): string {
  return `${baseName(logName)}.pdf`;
}

/** Width in CSS pixels that a chart is drawn at for the page, and how much denser than the screen. */
export const printedChart = { width: 700, height: 210, scale: 2 } as const;
