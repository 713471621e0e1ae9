import { describe, expect, it } from 'vitest';
import type { FlightSummary, NoFlight } from './analysis/flightSummary';
import { valueSeries } from './analysis/logOverview';
import { emptyReportFields } from './reportFields';
import { reportFileName, reportLayout, summaryMissingText, type ReportInput } from './reportLayout';

const flight: FlightSummary = {
  kind: 'flight',
  launchTime: 2.1,
  launchBy: 'boost',
  burnoutTime: 3.4,
  apogeeTime: 10.52,
  landingTime: 40.06,
  padAltitude: 183.2,
  apogeeAltitude: 495.64,
  descentRate: 5.96,
  apogeeHeight: 312.44,
  timeToApogee: 8.4,
  maxVerticalSpeed: 52.2,
  maxAcceleration: 49.0332,
  burnTime: 1.28,
  flightTime: 37.94,
  lowestVoltage: 3.92,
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

  it('starts with empty fields and proposes the log name as the file name', () => {
    expect(Object.values(emptyReportFields)).toEqual(['', '', '', '']);
    expect(reportFileName('1765800000000.csv')).toBe('1765800000000.csv.pdf');
  });
});
