import { describe, expect, it } from 'vitest';
import type { FlightSummary, NoFlight } from './analysis/flightSummary';
import { valueSeries } from './analysis/logOverview';
import { imageFileName } from './chartImage';
import { emptyReportFields } from './reportFields';
import { reportFileName, reportLayout, summaryMissingText, type ReportInput } from './reportLayout';

const flight: FlightSummary = {
  kind: 'flight',
  launchTime: 2.1,
  launchBy: 'boost',
  startsInFlight: false,
  climbReadFrom: 2.1,
  burnoutTime: 3.4,
  apogeeTime: 10.52,
  landingTime: 40.06,
  padAltitude: 183.2,
  apogeeAltitude: 495.64,
  descentRate: 5.96,
  apogeeHeight: 312.44,
  timeToApogee: 8.4,
  maxVerticalSpeed: 52.2,
  maxAcceleration: 39.2266,
  sensorPeakAcceleration: 49.0332,
  largestShock: null,
  burnTime: 1.28,
  flightTime: 37.94,
  lowestVoltage: 3.92,
  endHeight: null,
  endsIn: 'ground',
  speedTime: new Float64Array(),
  speed: new Float64Array(),
};

const noFlight: NoFlight = {
  kind: 'no flight',
  duration: 12,
  rowCount: 600,
  series: Object.fromEntries(valueSeries.map((name) => [name, { min: 1, max: 2, mean: 1.5 }])) as NoFlight['series'],
};

const input: ReportInput = {
  logName: '1765800000000.csv',
  tag: { name: 'Rocket lab', serialNumber: 'VM-00042' },
  startText: '3:20:00 PM, Mon Dec 15 2025',
  summary: flight,
  fields: { Student: '  Ada  ', Class: '7b', Rocket: '', Notes: 'Windy.\nSecond launch.' },
  notes: [],
  compared: null,
};

describe('reportLayout', () => {
  it('names the log, its tag and its start, and prints all four fields, trimmed, blank ones too', () => {
    const layout = reportLayout(input);
    expect(layout.title).toBe('Flight report: 1765800000000.csv');
    expect(layout.facts).toEqual([
      { label: 'Log', text: '1765800000000.csv' },
      { label: 'Tag', text: 'Rocket lab' },
      { label: 'Serial number', text: 'VM-00042' },
      { label: 'Started', text: '3:20:00 PM, Mon Dec 15 2025' },
    ]);
    expect(layout.fields).toEqual([
      { label: 'Student', text: 'Ada' },
      { label: 'Class', text: '7b' },
      { label: 'Rocket', text: '' },
      { label: 'Notes', text: 'Windy.\nSecond launch.' },
    ]);
  });

  it.each([
    ['no tag', null, 'Unknown', 'Unknown'],
    ['a tag without name, model or serial number', {}, 'Unknown', 'Unknown'],
    ['blank name and serial number', { name: ' ', serialNumber: '' }, 'Unknown', 'Unknown'],
    ['no name: its model', { name: '', modelNumber: '2', serialNumber: 'VM1' }, 'Velmora (RZ20)', 'VM1'],
    ['a model code that names no model', { modelNumber: '0' }, 'Unknown', 'Unknown'],
    ['a model code that is no number', { modelNumber: 'x2' }, 'Unknown', 'Unknown'],
  ])('names the tag for %s', (_case, tag, name, serial) => {
    const facts = Object.fromEntries(reportLayout({ ...input, tag }).facts.map((fact) => [fact.label, fact.text]));
    expect([facts.Tag, facts['Serial number']]).toEqual([name, serial]);
  });

  it('shows the flight summary, the overview of a log without a flight, or says the summary is missing', () => {
    const shown = reportLayout(input).summary;
    expect(shown.kind === 'flight' && shown.rows[0]).toEqual({ label: 'Apogee', text: '312.4 m at 10.52 s' });

    const none = reportLayout({ ...input, summary: noFlight }).summary;
    expect(none.kind).toBe('none');
    expect(none.kind === 'none' && [none.message, none.facts.map((fact) => fact.label), none.series.length]).toEqual([
      'No flight detected in this log',
      ['Duration', 'Rows'],
      valueSeries.length,
    ]);

    expect(reportLayout({ ...input, summary: null }).summary).toEqual({ kind: 'missing', message: summaryMissingText });
  });

  it('prints what the charts show, and both flights side by side with the note on their times', () => {
    const notes = [{ text: 'Incomplete log: 4.1 of 12.9 MB received', warning: true }, { text: 'Raw values' }];
    const layout = reportLayout({
      ...input,
      notes,
      compared: { names: ['a.csv', 'b.csv'], summaries: [flight, { ...flight, apogeeTime: 9 }], note: 'Times are given as the charts show them: t = 0 is each launch.' },
    });
    expect(layout.notes).toEqual(notes);
    expect(layout.title).toBe('Flight report: a.csv compared with b.csv');
    expect(layout.summary.kind === 'compared' && [layout.summary.names, layout.summary.note, layout.summary.rows[0]]).toEqual([
      ['a.csv', 'b.csv'],
      'Times are given as the charts show them: t = 0 is each launch.',
      { label: 'Apogee', texts: ['312.4 m at 10.52 s', '312.4 m at 9.00 s'] },
    ]);
    // A second flight still being summed up: the report says the summary is missing rather than show one flight as if alone.
    const pending = reportLayout({ ...input, compared: { names: ['a.csv', 'b.csv'], summaries: [flight, null], note: '' } });
    expect(pending.summary).toEqual({ kind: 'missing', message: summaryMissingText });
  });

  it('starts with empty fields', () => {
    expect(Object.values(emptyReportFields)).toEqual(['', '', '', '']);
  });

  it.each([
    ['1765800000000.csv', '1765800000000.pdf', '1765800000000.png'],
    ['flight.CSV', 'flight.pdf', 'flight.png'],
    ['flight.csv.csv', 'flight.csv.pdf', 'flight.csv.png'],
    ['LOG_0002.TXT', 'LOG_0002.TXT.pdf', 'LOG_0002.TXT.png'],
    ['.csv', '.csv.pdf', '.csv.png'],
  ])('offers the report and picture of %j as %j and %j', (log, report, image) => {
    expect([reportFileName(log), imageFileName(log)]).toEqual([report, image]);
  });
});
