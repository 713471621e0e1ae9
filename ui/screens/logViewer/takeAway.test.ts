import { describe, expect, it } from 'vitest';
import type { ChartSpec } from '../../logviewer/chartSpecs';
import { emptyReportFields } from '../../logviewer/reportFields';
import { TakeAway, type ShownCharts, type TakeAwayDeps, type TakeAwayState } from './takeAway';

const chart = (title: string): ChartSpec => ({
  options: { title, leftTitle: `${title} (u)`, bottomTitle: 'Time (s)', domain: [0, 1], includeZero: false },
  time: Float64Array.of(0, 1),
  series: [{ name: `${title} (u)`, values: Float64Array.of(1, 2) }],
});

const shown: ShownCharts = {
  logName: '1765800000000.csv',
  charts: ['Altitude', 'Pressure'].map(chart),
  window: [0.2, 0.8],
  overlay: { events: [], selection: null, fit: null },
  sizes: [{ width: 900, height: 180 }],
  notes: [{ text: 'Incomplete log: 1 MB of 2 MB received', warning: true }, { text: 'Raw values' }],
};

const input = {
  logName: shown.logName,
  tag: { name: 'Lab', serialNumber: 'S1' },
  startText: 'then',
  summary: null,
  fields: emptyReportFields,
  notes: shown.notes,
  compared: null,
};

function harness(answer: () => Promise<string | null>) {
  const seen = {
    drawings: [] as unknown[],
    errors: [] as string[],
    asked: [] as string[],
    reportWhileSaving: null as TakeAwayState['report'],
    // The print section's life: put in, then taken out, around the host's save.
    steps: [] as string[],
  };
  let state: TakeAwayState | undefined;
  const deps: Partial<TakeAwayDeps> & Pick<TakeAwayDeps, 'present'> = {
    render: async (_chart, drawing) => {
      seen.drawings.push(drawing);
      return {} as HTMLCanvasElement;
    },
    saveReport: (fileName) => {
      seen.asked.push(fileName);
      seen.steps.push('save');
      seen.reportWhileSaving = state?.report ?? null;
      return answer();
    },
    present: async (report) => {
      seen.steps.push(`present ${report.layout.title}`);
      return () => seen.steps.push('take down');
    },
    showError: (text) => seen.errors.push(text),
  };
  const takeAway = new TakeAway(deps);
  takeAway.state.subscribe((value) => (state = value));
  return { takeAway, seen, state: () => state! };
}

describe('TakeAway.saveReport', () => {
  it('lays the report out with every chart at print width in the window shown, and asks the host, which says where it went', async () => {
    const { takeAway, seen, state } = harness(async () => '/home/ada/1765800000000.csv.pdf');
    await takeAway.saveReport(shown, input);
    expect(seen.asked).toEqual(['1765800000000.pdf']);
    expect(seen.reportWhileSaving?.layout.title).toBe('Flight report: 1765800000000.csv');
    expect(seen.reportWhileSaving?.charts.map((one) => one.title)).toEqual(['Altitude', 'Pressure']);
    expect(seen.drawings).toEqual([0, 1].map(() => expect.objectContaining({ window: [0.2, 0.8], width: 700, scale: 2 })));
    expect(seen.errors).toEqual([]);
    expect(seen.reportWhileSaving?.layout.notes).toEqual(shown.notes);
    expect(seen.steps).toEqual(['present Flight report: 1765800000000.csv', 'save', 'take down']);
    expect(state()).toEqual({ savingImage: false, savingReport: false, report: null });
  });

  it.each([
    ['cancelled: nothing said', async () => null, []],
    ['failed: the reason shown', async () => Promise.reject(new Error('Could not save /x.pdf: no room')), ['Could not save /x.pdf: no room']],
  ])('%s, and the print layout is taken down', async (_case, answer, errors) => {
    const { takeAway, seen, state } = harness(answer as () => Promise<string | null>);
    await takeAway.saveReport(shown, input);
    expect(seen.errors).toEqual(errors);
    expect(seen.steps.at(-1)).toBe('take down');
    expect(state().report).toBeNull();
    expect(state().savingReport).toBe(false);
  });

  it('takes a second click while saving as the same report, and does nothing without charts', async () => {
    let finish: (path: string | null) => void = () => {};
    const { takeAway, seen } = harness(() => new Promise((resolve) => (finish = resolve)));
    const first = takeAway.saveReport(shown, input);
    await new Promise((resolve) => setTimeout(resolve, 0));
    await takeAway.saveReport(shown, input);
    finish(null);
    await first;
    await takeAway.saveReport({ ...shown, charts: [] }, input);
    expect(seen.asked).toHaveLength(1);
  });
});
