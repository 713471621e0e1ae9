import { describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { longTextReply as recordReply } from '../../testing/deviceReplies';
import { scriptHost, streamedReply, type HostCall } from '../../testing/scriptedHost';
import { InterruptGate } from '../../workspace/interrupts';
import { buildLogSeries, type LogSeries } from '../../logviewer/logSeries';
import { buildChartSpecs, type ChartSpec } from '../../logviewer/chartSpecs';
import { ChartWindow } from '../../logviewer/chartWindow';
import { decodeLog } from '../../logviewer/logRecord';
import { summarizeFlight, type NoFlight } from '../../logviewer/analysis/flightSummary';
import { firstRowsNote, launchNote } from '../../logviewer/flightAlignment';
import { syntheticBenchLog, syntheticFlight } from '../../testing/syntheticFlight';
import { rememberListedSizes } from '../../workspace/listedLogSizes';
import { _selectedDevice } from '../../workspace/stores';
import { Visit } from '../../workspace/visit';
import { reserveTag } from '../../workspace/tagReservation';
import { LogViewer, noRecordText, type LogViewerDeps, type LogViewerOptions } from './logViewerPage';

const acknowledged = '001A00';

interface Setup {
  viewer: LogViewer;
  visit: Visit;
  calls: HostCall[];
  gate: InterruptGate;
  deps: { wait: ReturnType<typeof vi.fn>; showError: ReturnType<typeof vi.fn>; goTo: ReturnType<typeof vi.fn>; download: ReturnType<typeof vi.fn>; remember: ReturnType<typeof vi.fn> };
  // getBattery as the host saw it while write_data ran.
  heldDuringCall: boolean[];
}

function setup(
  fileName: string,
  answer: (call: HostCall) => Promise<unknown>,
  {
    gettingBattery = false,
    expectedSize,
    summarize,
    readFile,
  }: { gettingBattery?: boolean; expectedSize?: bigint | null; summarize?: LogViewerDeps['summarize']; readFile?: LogViewerDeps['readFile'] } = {},
): Setup {
  const gate = new InterruptGate();
  if (gettingBattery) gate.release('gettingBattery');
  const heldDuringCall: boolean[] = [];
  // The log comes as the host streams it; its acknowledgements are not counted among the calls.
  const calls: HostCall[] = [];
  scriptHost(async (call) => {
    if (call.command === 'ack_stream') return true;
    calls.push(call);
    heldDuringCall.push(!gate.interrupts.getBattery);
    const reply = await answer(call);
    const streamId = call.args.streamId;
    return typeof streamId === 'string' && typeof reply === 'string' ? await streamedReply(streamId, reply) : reply;
  });
  const deps = { wait: vi.fn(async () => {}), showError: vi.fn(), goTo: vi.fn(), download: vi.fn(), remember: vi.fn(async () => {}) };
  const visit = new Visit();
  const viewer = new LogViewer(fileName, visit, { gate, expectedSize, ...deps, ...(summarize ? { summarize } : {}), ...(readFile ? { readFile } : {}) } as LogViewerOptions);
  return { viewer, visit, calls, gate, deps, heldDuringCall };
}

const row = '1000,101325,0,0,981,0,0,0,3700,981,1200';

describe('loading a log', () => {
  it('reads the log with the gate held, then offers its rows and six charts', async () => {
    const { viewer, calls, gate, deps, heldDuringCall } = setup('flight.csv', async () => recordReply(`${row}\nbad line\n`));
    await viewer.load();
    expect(calls).toHaveLength(1);
    expect(calls[0].args.timeout).toBe(100);
    expect(String(calls[0].args.data).startsWith('cd 0c 1f 66 6c 69 67 68 74 2e 63 73 76 00')).toBe(true);
    expect(heldDuringCall).toEqual([true]);
    expect(gate.interrupts.getBattery).toBe(true);
    expect(deps.wait).not.toHaveBeenCalled();
    expect(deps.showError).not.toHaveBeenCalled();
    const state = get(viewer.state);
    expect(state).toMatchObject({ loading: false, rowCount: 1, smoothed: true });
    expect(viewer.lines).toEqual([row, 'bad line', '']);
    expect(state.charts.map((chart) => chart.options.title)).toEqual([
      'Altitude',
      'Linear Acceleration',
      'Angular Velocity',
      'Pressure',
      'Acceleration Magnitude',
      'Battery Voltage',
    ]);
    const pressure = state.charts[3];
    expect(Array.from(pressure.time)).toEqual([0.1]);
    expect(pressure.options.domain).toEqual([0.1, 0.1]);
    expect(Object.is(pressure.series[0].values[0], 1013.2489867520266)).toBe(true);
    expect(Array.from(state.charts[5].series[0].values)).toEqual([3.7]);
  });

  it('waits one second first when a battery read is in flight', async () => {
    const { viewer, deps } = setup('flight.csv', async () => recordReply(`${row}\n`), { gettingBattery: true });
    await viewer.load();
    expect(deps.wait.mock.calls).toEqual([[1000]]);
  });

  it.each([
    ['the host fails', async () => Promise.reject('Failed to open port COM7'), 'Failed to get data', 1],
    ['the tag stays silent', async () => '', 'Failed to get data', 1],
    ['the tag answers without a record', async () => acknowledged, noRecordText, 1],
  ])('reports a failed read when %s, and leaves nothing to export or chart', async (_case, answer, toast, sent) => {
    const { viewer, calls, gate, deps } = setup('flight.csv', answer);
    await viewer.load();
    expect(calls).toHaveLength(sent);
    expect(deps.showError.mock.calls).toEqual([[toast]]);
    expect(gate.interrupts.getBattery).toBe(true);
    expect(get(viewer.state)).toMatchObject({ loading: false, rowCount: 0, charts: [] });
  });

  it('says nothing and takes nothing from a log that arrives after the viewer was left', async () => {
    let reply!: (text: string) => void;
    // The log is already on its way when the viewer is left: the host has no read left to stop.
    const { viewer, visit, deps } = setup('flight.csv', ({ command }) =>
      command === 'cancel_write' ? Promise.resolve(false) : new Promise((resolve) => (reply = resolve)),
    );
    const loading = viewer.load();
    await vi.waitFor(() => expect(reply).toBeDefined());
    visit.leave();
    reply('');
    await loading;
    expect(deps.showError).not.toHaveBeenCalled();
    expect(get(viewer.state)).toMatchObject({ loading: false, rowCount: 0, charts: [] });
  });

  it('stops the read on the host when the viewer is left, so the port is free at once', async () => {
    // As the host does: cancel_write ends the running read, which then fails with "Cancelled".
    let stopRead!: (text: string) => void;
    const { viewer, visit, calls } = setup('flight.csv', ({ command }) => {
      if (command !== 'cancel_write') return new Promise((_resolve, reject) => (stopRead = reject));
      stopRead('Cancelled');
      return Promise.resolve(true);
    });
    const loading = viewer.load();
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    const cancelId = calls[0].args.cancelId;
    expect(typeof cancelId).toBe('string');
    visit.leave();
    await loading;
    expect(calls.map((call) => call.command)).toEqual(['write_data', 'cancel_write']);
    expect(calls[1].args).toEqual({ cancelId });
    expect(get(viewer.state)).toMatchObject({ loading: false, charts: [] });
  });

  it('refuses a name longer than 31 characters without sending, with the parameter message', async () => {
    const { viewer, calls, gate, deps } = setup('a'.repeat(32), async () => recordReply(`${row}\n`));
    await viewer.load();
    expect(calls).toHaveLength(0);
    expect(deps.showError.mock.calls).toEqual([['Invalid length for filename. Maximum length is 31, found 32']]);
    expect(gate.interrupts.getBattery).toBe(true);
    expect(get(viewer.state)).toMatchObject({ loading: false, rowCount: 0, charts: [] });
  });

  it('charts the rows that are numbers throughout, raw and smoothed, and says which were left out', async () => {
    const record = `${row}\n1500, ,0,0,981,0,0,0,3700,981,1200\nhello\n2000,101320,0,0,981,0,0,0,-0x,981,1300\n3000,101310,0,0,981,0,0,0,3690,981,1400\n`;
    const { viewer, deps } = setup('flight.csv', async () => recordReply(record));
    await viewer.load();
    expect(deps.showError).not.toHaveBeenCalled();
    const state = get(viewer.state);
    expect(state).toMatchObject({ loading: false, rowCount: 4, skipped: '3 lines could not be read and are not charted. Row 2: the pressure is not a number' });
    expect(Array.from(state.charts[0].time)).toEqual([0.1, 0.3]);
    expect(Array.from(state.charts[5].series[0].values)).toEqual([3.7, 3.69]);
    viewer.showSmoothed(false);
    expect(Array.from(get(viewer.state).charts[0].series[0].values)).toEqual([12, 14]);
    // The export still holds every line as it came.
    viewer.exportCsv();
    expect(deps.download.mock.calls[0][0]).toContain('hello\n');
  });

  it('charts a record without a valid line as six empty charts', async () => {
    const { viewer, deps } = setup('flight.csv', async () => recordReply('a,b\n,,,,,,,,,,\n'));
    await viewer.load();
    expect(deps.showError).not.toHaveBeenCalled();
    const state = get(viewer.state);
    expect(state.rowCount).toBe(0);
    expect(state.charts).toHaveLength(6);
    expect(state.charts.every((chart) => chart.time.length === 0 && chart.series.every((one) => one.values.length === 0))).toBe(true);
  });

  it('sends nothing while a firmware flash has the tag, reading or deleting', async () => {
    const { viewer, calls, deps } = setup('flight.csv', async () => recordReply(`${row}\n`));
    const flash = reserveTag()!;
    try {
      await viewer.load();
      await viewer.confirmDelete();
    } finally {
      flash.release();
    }
    expect(calls).toHaveLength(0);
    expect(deps.showError.mock.calls).toEqual([['Failed to get data'], ['Failed to delete file']]);
    expect(deps.goTo).not.toHaveBeenCalled();
  });

  it('runs one load at a time', async () => {
    let reply!: (text: string) => void;
    const { viewer, calls } = setup('flight.csv', () => new Promise((resolve) => (reply = resolve)));
    const first = viewer.load();
    expect(get(viewer.state).loading).toBe(true);
    await viewer.load();
    await Promise.resolve();
    reply(recordReply(`${row}\n`));
    await first;
    expect(calls).toHaveLength(1);
    expect(get(viewer.state).loading).toBe(false);
  });
});

describe('a log cut short on the way', () => {
  const flight = `${row}\n2000,101320,5,-3,990,10,-20,30,3695,990,1300\n3000,101310,7,-2,985,12,-22,28,3690,985,1400\n`;
  const firstPacket = flight.slice(0, 61); // the first row and part of the second

  it('charts the whole lines that arrived, says how much is missing, exports nothing, and reads it all on Retry', async () => {
    let reply = recordReply(firstPacket);
    const { viewer, calls, deps } = setup('flight.csv', async () => reply, { expectedSize: BigInt(flight.length) });
    await viewer.load();
    expect(get(viewer.state)).toMatchObject({ rowCount: 1, incomplete: 'The log arrived incomplete: 61 bytes of 130 bytes received' });
    expect(get(viewer.state).charts[0].time).toHaveLength(1);
    viewer.exportCsv();
    expect(deps.download).not.toHaveBeenCalled();

    reply = recordReply(flight);
    viewer.showSmoothed(false);
    await viewer.retry();
    expect(calls).toHaveLength(2);
    expect(get(viewer.state)).toMatchObject({ loading: false, rowCount: 3, incomplete: null, smoothed: true });
    expect(get(viewer.state).charts[0].time).toHaveLength(3);
    viewer.exportCsv();
    expect(deps.download).toHaveBeenCalledTimes(1);
    expect(deps.showError).not.toHaveBeenCalled();
  });

  it('draws the smoothed values of the rows so far while the log arrives, and extends them to the whole log at its end', async () => {
    let release = () => {};
    const { viewer } = setup('flight.csv', async (call) => {
      const streamId = String(call.args.streamId);
      // The first 2 packets now (the first row whole), the rest once released.
      const whole = recordReply(flight);
      const head = await streamedReply(streamId, whole.slice(0, 2 * 128), 50);
      await new Promise<void>((resolve) => (release = resolve));
      const rest = await streamedReply(streamId, whole.slice(2 * 128), 1000, head.chunks);
      return { streamed: whole.length / 2, chunks: rest.chunks };
    }, { expectedSize: BigInt(flight.length) });
    const loading = viewer.load();
    let arriving: ChartSpec[] = [];
    try {
      await vi.waitFor(() => expect(get(viewer.state).charts).toHaveLength(6));
      expect(get(viewer.state)).toMatchObject({ loading: true, smoothed: true, rowCount: 0, summary: null });
      arriving = get(viewer.state).charts;
      // Drawn as soon as the first row was whole; the second came within the pause between redraws.
      expect(Array.from(arriving[0].time)).toEqual([0.1]);
    } finally {
      release();
      await loading;
    }
    const final = get(viewer.state).charts;
    expect(get(viewer.state)).toMatchObject({ loading: false, smoothed: true, rowCount: 3, incomplete: null });
    expect(final[0].time).toHaveLength(3);
    // The whole log's charts extend the arriving ones: same token, the rows drawn before unchanged.
    expect(final[0].grows).toBeDefined();
    expect(final[0].grows).toBe(arriving[0].grows);
    expect(final[0].series[0].values[0]).toBe(arriving[0].series[0].values[0]);
    expect(final.map((chart) => chart.series.map((one) => Array.from(one.values)))).toEqual(
      buildChartSpecs(buildLogSeries(decodeLog(flight))).map((chart) => chart.series.map((one) => Array.from(one.values))),
    );
  });

  it('takes back the rows drawn while a log arrived when its read then fails', async () => {
    const { viewer, deps } = setup('flight.csv', async (call) => {
      await streamedReply(String(call.args.streamId), recordReply(flight).slice(0, 256));
      throw 'failed to read from port';
    });
    await viewer.load();
    expect(deps.showError.mock.calls).toEqual([['Failed to get data']]);
    expect(get(viewer.state)).toMatchObject({ loading: false, charts: [], rowCount: 0 });
  });

  it.each<[string, string, string | null]>([
    ['listed on the selected tag: its listed size', '/dev/pts/9', 'The log arrived incomplete: 61 bytes of 130 bytes received'],
    ['listed on another tag: the cut last line', '/dev/pts/4', 'The log arrived incomplete: its last line is cut short (61 bytes received)'],
  ])('a log %s tells it arrived incomplete', async (_case, selectedPort, text) => {
    rememberListedSizes('/dev/pts/9', [{ name: 'flight.csv', bytes: BigInt(flight.length) }]);
    _selectedDevice.set({ vid: 0xaef0, pid: 0, port: selectedPort });
    try {
      const { viewer } = setup('flight.csv', async () => recordReply(firstPacket));
      await viewer.load();
      expect(get(viewer.state).incomplete).toBe(text);
    } finally {
      _selectedDevice.set(null);
    }
  });
});

describe('raw and smoothed values', () => {
  it('switches every chart to the converted values without the filter, and back', async () => {
    const { viewer } = setup('flight.csv', async () => recordReply(`${row}\n2000,101300,0,0,1000,0,0,0,3600,981,1300\n`));
    await viewer.load();
    const smoothedPressure = Array.from(get(viewer.state).charts[3].series[0].values);
    viewer.showSmoothed(false);
    expect(get(viewer.state).smoothed).toBe(false);
    expect(Array.from(get(viewer.state).charts[3].series[0].values)).toEqual([1013.25, 1013]);
    expect(Array.from(get(viewer.state).charts[0].series[0].values)).toEqual([12, 13]);
    viewer.showSmoothed(true);
    expect(Array.from(get(viewer.state).charts[3].series[0].values)).toEqual(smoothedPressure);
  });
});

describe('exporting as CSV', () => {
  it('offers the header and every line as it arrived, under the log name with .csv appended', async () => {
    const record = `${row}\r\nnot,a,row\n${row}\n`;
    const { viewer, deps } = setup('log.csv', async () => recordReply(record));
    await viewer.load();
    viewer.exportCsv();
    expect(deps.download.mock.calls).toEqual([
      [
        'timestamp,raw_pressure,accel_x,accel_y,accel_z,gyro_x,gyro_y,gyro_z,voltage,filtered mag,filtered altitude\n' +
          `${row}\r\nnot,a,row\n${row}\n\n`,
        'log.csv.csv',
      ],
    ]);
  });

  it('offers nothing while there is no valid row', async () => {
    const { viewer, deps } = setup('log', async () => recordReply('nothing here\n'));
    await viewer.load();
    viewer.exportCsv();
    expect(deps.download).not.toHaveBeenCalled();
  });
});

describe('deleting the log', () => {
  async function loaded(deleteAnswer: (call: HostCall) => Promise<unknown>, options = {}) {
    const setupResult = setup('flight.csv', async (call) => (String(call.args.data).startsWith('cd 0c') ? recordReply(`${row}\n`) : deleteAnswer(call)), options);
    await setupResult.viewer.load();
    setupResult.viewer.askToDelete();
    return setupResult;
  }

  it('deletes with a 4 s timeout and returns to the stored logs', async () => {
    const { viewer, calls, gate, deps, heldDuringCall } = await loaded(async () => acknowledged);
    await viewer.confirmDelete();
    const sent = calls[1];
    expect(sent.args.timeout).toBe(4000);
    expect(String(sent.args.data).split(' ')).toHaveLength(64);
    expect(String(sent.args.data).startsWith('cd 12 3d 66 6c 69 67 68 74')).toBe(true);
    expect(heldDuringCall[1]).toBe(true);
    expect(gate.interrupts.getBattery).toBe(true);
    expect(deps.goTo.mock.calls).toEqual([['/manage/data']]);
    expect(deps.showError).not.toHaveBeenCalled();
  });

  it('waits half a second first when a battery read is in flight', async () => {
    const { viewer, deps } = await loaded(async () => acknowledged, { gettingBattery: true });
    deps.wait.mockClear();
    await viewer.confirmDelete();
    expect(deps.wait.mock.calls).toEqual([[500]]);
  });

  it('keeps the dialog open and reports a delete the tag did not confirm', async () => {
    const { viewer, gate, deps } = await loaded(async () => '');
    await viewer.confirmDelete();
    expect(deps.showError.mock.calls).toEqual([['Failed to delete file']]);
    expect(deps.goTo).not.toHaveBeenCalled();
    expect(gate.interrupts.getBattery).toBe(true);
    expect(get(viewer.state)).toMatchObject({ confirming: true, deleting: false, rowCount: 1 });
    expect(get(viewer.state).charts).toHaveLength(6);
  });

  it.each<[string, (visit: Visit) => void]>([
    ['the viewer was left', (visit) => visit.leave()],
    ['another tag was picked', () => _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/pts/4' })],
  ])('stays where the user is when a delete succeeds after %s', async (_case, moveOn) => {
    let confirm!: (reply: string) => void;
    const { viewer, visit, deps } = await loaded(() => new Promise((resolve) => (confirm = resolve)));
    const deleting = viewer.confirmDelete();
    await vi.waitFor(() => expect(confirm).toBeDefined());
    moveOn(visit);
    confirm(acknowledged);
    await deleting;
    _selectedDevice.set(null);
    expect(deps.goTo).not.toHaveBeenCalled();
  });

  it('sends no delete when the viewer was left during the wait for a battery read', async () => {
    let finishWait!: () => void;
    const { viewer, visit, calls, deps } = await loaded(async () => acknowledged, { gettingBattery: true });
    deps.wait.mockImplementation(() => new Promise<void>((resolve) => (finishWait = resolve)));
    const deleting = viewer.confirmDelete();
    visit.leave();
    finishWait();
    await deleting;
    expect(calls).toHaveLength(1);
    expect(deps.goTo).not.toHaveBeenCalled();
  });

  it('sends nothing for a second confirmation while a delete runs, also during the wait', async () => {
    let finishWait!: () => void;
    const { viewer, calls, deps } = await loaded(async () => acknowledged, { gettingBattery: true });
    deps.wait.mockImplementation(() => new Promise<void>((resolve) => (finishWait = resolve)));
    const first = viewer.confirmDelete();
    expect(get(viewer.state).deleting).toBe(true);
    await viewer.confirmDelete();
    finishWait();
    await first;
    expect(calls).toHaveLength(2);
    expect(deps.goTo).toHaveBeenCalledTimes(1);
  });
});

// A log in the tag's row format: time in 0.1 ms, pressure in Pa, accelerations in 0.01 m/s², angular
// velocities in 0.01 dps, voltage in mV, magnitude and altitude in hundredths.
function recordOf(series: LogSeries): string {
  const columns: [Float64Array, number][] = [
    [series.time, 10000],
    [series.pressure, 100],
    [series.accelX, 100],
    [series.accelY, 100],
    [series.accelZ, 100],
    [series.gyroX, 100],
    [series.gyroY, 100],
    [series.gyroZ, 100],
    [series.voltage, 1000],
    [series.magnitude, 100],
    [series.altitude, 100],
  ];
  return Array.from(series.time, (_, i) => columns.map(([values, scale]) => Math.round(values[i] * scale)).join(',')).join('\n') + '\n';
}

describe('the flight summary', () => {
  it('is found once from the recorded values, whichever values the charts show', async () => {
    const { series, truth } = syntheticFlight({ noise: { altitude: 0.5, acceleration: 0.3, voltage: 0.003, seed: 7 } });
    const { viewer } = setup('flight.csv', async () => recordReply(recordOf(series)));
    await viewer.load();
    await viewer.summaryDone;
    const summary = get(viewer.state).summary;
    if (summary?.kind !== 'flight') throw new Error(`no flight found: ${JSON.stringify(summary)}`);
    expect(summary.apogeeHeight).toBeCloseTo(truth.apogeeHeight, -0.5);
    expect(get(viewer.state).showEvents).toBe(true);
    // The smoothed values hold a lower, later apogee: the summary is not taken from them.
    const smoothed = viewer.shownSeries!;
    const fromSmoothed = summarizeFlight(smoothed);
    expect(fromSmoothed.kind === 'flight' && fromSmoothed.apogeeAltitude).not.toBe(summary.apogeeAltitude);
    viewer.showSmoothed(false);
    expect(get(viewer.state).summary).toBe(summary);
    expect(viewer.shownSeries).not.toBe(smoothed);
    viewer.showEvents(false);
    expect(get(viewer.state).showEvents).toBe(false);
    // A whole flight passes through the scripted host's compressed stream first: on a busy machine that takes seconds.
  }, 20_000);

  it('does not hold up the charts, and reports a summary that failed', async () => {
    let fail: (error: Error) => void = () => {};
    const summarize = () => new Promise<never>((_resolve, reject) => (fail = reject));
    const { viewer: waiting, deps } = setup('flight.csv', async () => recordReply(`${row}\n`), { summarize });
    await waiting.load();
    expect(get(waiting.state)).toMatchObject({ loading: false, summary: null });
    expect(get(waiting.state).charts).toHaveLength(6);
    fail(new Error('The summary worker failed'));
    await waiting.summaryDone;
    expect(get(waiting.state)).toMatchObject({ summary: null, summaryFailure: 'The flight could not be analysed: The summary worker failed' });
    expect(deps.showError).not.toHaveBeenCalled();
    expect(get(waiting.state).charts).toHaveLength(6);
  });

  it('gives each read its own summary: one of an earlier read that lands after Retry is not shown', async () => {
    const answers: ((summary: Awaited<ReturnType<LogViewerDeps['summarize']>>) => void)[] = [];
    const summarize = () => new Promise<Awaited<ReturnType<LogViewerDeps['summarize']>>>((resolve) => answers.push(resolve));
    const { viewer } = setup('flight.csv', async () => recordReply(`${row}\n`), { summarize });
    await viewer.load();
    const first = viewer.summaryDone;
    await viewer.retry();
    expect(answers).toHaveLength(2);
    const overview = (rowCount: number) => ({ kind: 'no flight', duration: 0, rowCount, series: {} }) as unknown as NoFlight;
    answers[1](overview(2));
    await viewer.summaryDone;
    answers[0](overview(1));
    await first;
    expect(get(viewer.state).summary).toMatchObject({ rowCount: 2 });
  });

  it('gives the overview of a log without a flight', async () => {
    const { viewer } = setup('desk.csv', async () => recordReply(recordOf(syntheticBenchLog({ seconds: 20 }))));
    await viewer.load();
    await viewer.summaryDone;
    expect(get(viewer.state).summary).toMatchObject({ kind: 'no flight', rowCount: 2001 });
  });
});

describe('a log saved as a file', () => {
  const header = 'timestamp,raw_pressure,accel_x,accel_y,accel_z,gyro_x,gyro_y,gyro_z,voltage,filtered mag,filtered altitude';
  const source = { kind: 'file', path: '/home/ada/flight.csv', returnTo: '/' } as const;

  function fileViewer(readFile: LogViewerDeps['readFile']) {
    const calls = scriptHost(async () => {
      throw new Error('no tag is asked');
    });
    const deps = { showError: vi.fn(), goTo: vi.fn(), download: vi.fn(), readFile: vi.fn(readFile), remember: vi.fn(async () => {}) };
    const viewer = new LogViewer('flight.csv', new Visit(), { source, ...deps });
    return { viewer, calls, deps };
  }

  it('is read from the file without a tag, charted, exported as it was saved, and never deleted', async () => {
    const saved = `${header}\n${row}\n${row}\r\nbad line\n\n`;
    const { viewer, calls, deps } = fileViewer(async () => saved);
    await viewer.load();
    expect(deps.readFile).toHaveBeenCalledWith('/home/ada/flight.csv');
    expect(deps.remember).toHaveBeenCalledWith('/home/ada/flight.csv');
    expect(deps.showError).not.toHaveBeenCalled();
    expect(get(viewer.state)).toMatchObject({ rowCount: 2, incomplete: null });
    expect(get(viewer.state).charts).toHaveLength(6);
    expect(viewer.expectedSize).toBeNull();
    viewer.exportCsv();
    expect(deps.download).toHaveBeenCalledWith(saved, 'flight.csv.csv');
    await viewer.confirmDelete();
    viewer.back();
    expect(calls).toEqual([]);
    expect(deps.goTo).toHaveBeenCalledWith('/');
  });

  it.each([
    ['a file that is no saved log', async () => 'name,age\nada,36\n', 'flight.csv is not a log saved by Corvane: its first line is not the column header'],
    ['a file the host cannot read', () => Promise.reject('cannot read /home/ada/flight.csv: the file no longer exists'), 'cannot read /home/ada/flight.csv: the file no longer exists'],
  ])('says what is wrong with %s and goes back', async (_, readFile, message) => {
    const { viewer, deps } = fileViewer(readFile as LogViewerDeps['readFile']);
    await viewer.load();
    expect(deps.showError).toHaveBeenCalledWith(message);
    expect(deps.goTo).toHaveBeenCalledWith('/');
    expect(deps.remember).not.toHaveBeenCalled();
    expect(get(viewer.state)).toMatchObject({ loading: false, rowCount: 0, charts: [] });
  });
});

describe('comparing two flights', () => {
  const header = 'timestamp,raw_pressure,accel_x,accel_y,accel_z,gyro_x,gyro_y,gyro_z,voltage,filtered mag,filtered altitude';
  const first = syntheticFlight({ firstTime: 5, padSeconds: 3 });
  const second = syntheticFlight({ firstTime: 100, padSeconds: 7, thrustAcceleration: 60 });

  async function compared(secondText: string) {
    const readFile = vi.fn(async () => secondText);
    const { viewer, deps } = setup('first.csv', async () => recordReply(recordOf(first.series)), { readFile });
    await viewer.load();
    await viewer.summaryDone;
    await viewer.compareWithFile('/home/ada/second.csv');
    return { viewer, deps, readFile };
  }

  it('draws the second flight on the same six charts, both at t = 0 at their launch, and goes back to one', async () => {
    const { viewer, deps } = await compared(`${header}\n${recordOf(second.series)}`);
    expect(deps.showError).not.toHaveBeenCalled();
    expect(deps.remember).toHaveBeenCalledWith('/home/ada/second.csv');
    const state = get(viewer.state);
    expect(state.compared).toMatchObject({ name: 'second.csv', summary: { kind: 'flight' }, alignment: { by: 'launch', note: launchNote } });
    expect(state.charts).toHaveLength(6);
    const altitude = state.charts[0];
    expect(altitude.series.map((one) => one.name)).toEqual(['Altitude (m) · first.csv']);
    expect(altitude.second?.series.map((one) => one.name)).toEqual(['Altitude (m) · second.csv']);
    // Each flight's launch is at 0 on the shared axis: the rows around it lie on either side.
    const [firstLaunch, secondLaunch] = state.compared!.alignment.offsets;
    expect(firstLaunch).toBeCloseTo(first.truth.launchTime, 1);
    expect(secondLaunch).toBeCloseTo(second.truth.launchTime, 1);
    const crossing = (time: Float64Array) => time.findIndex((t) => t >= 0);
    expect(altitude.time[crossing(altitude.time) - 1]).toBeLessThan(0);
    expect(altitude.second!.time[crossing(altitude.second!.time)]).toBeLessThan(0.02);
    // The selection reads both flights on the shared axis.
    expect(viewer.shownSeries!.time[0]).toBeCloseTo(5 - firstLaunch, 6);
    expect(viewer.shownSeries).toBe(viewer.shownSeries);
    expect(viewer.comparedSeries?.names).toEqual(['first.csv', 'second.csv']);
    expect(viewer.comparedSeries!.series.time[0]).toBeCloseTo(100 - secondLaunch, 6);
    viewer.showSmoothed(false);
    expect(get(viewer.state).charts[0].second).toBeDefined();

    viewer.stopComparing();
    expect(get(viewer.state).compared).toBeNull();
    expect(viewer.comparedSeries).toBeNull();
    expect(get(viewer.state).charts[0].second).toBeUndefined();
    expect(get(viewer.state).charts[0].time[0]).toBe(5);
  });

  it('aligns at the first rows when a log holds no launch, and says so', async () => {
    const { viewer } = await compared(`${header}\n${recordOf(syntheticBenchLog({ seconds: 20 }))}`);
    expect(get(viewer.state).compared).toMatchObject({ summary: { kind: 'no flight' }, alignment: { by: 'first rows', note: firstRowsNote } });
    expect(get(viewer.state).charts[0].time[0]).toBe(0);
    expect(get(viewer.state).charts[0].second!.time[0]).toBe(0);
  });

  it('offers the other stored logs of the tag, and reads one whole from the tag', async () => {
    const firstRecord = recordOf(first.series);
    const secondRecord = recordOf(second.series);
    rememberListedSizes('/dev/pts/9', [
      { name: 'config', bytes: 64n },
      { name: 'first.csv', bytes: BigInt(firstRecord.length) },
      { name: 'second.csv', bytes: BigInt(secondRecord.length) },
      { name: 'cut.csv', bytes: BigInt(secondRecord.length + 100) },
    ]);
    _selectedDevice.set({ vid: 0xaef0, pid: 0, port: '/dev/pts/9' });
    try {
      const { viewer, calls, deps } = setup('first.csv', async () => recordReply(calls.length === 1 ? firstRecord : secondRecord));
      await viewer.load();
      expect(viewer.comparableTagLogs).toEqual(['second.csv', 'cut.csv']);
      await viewer.compareWithTagLog('second.csv');
      expect(calls).toHaveLength(2);
      expect(get(viewer.state).compared).toMatchObject({ name: 'second.csv', alignment: { by: 'launch' } });
      viewer.stopComparing();
      // A log that arrives shorter than listed is not drawn as if it were the whole flight.
      await viewer.compareWithTagLog('cut.csv');
      expect(deps.showError).toHaveBeenCalledWith(expect.stringMatching(/^cut\.csv: The log arrived incomplete/));
      expect(get(viewer.state).compared).toBeNull();
    } finally {
      _selectedDevice.set(null);
    }
  });

  it('draws the first flight of a new read under the second after Retry, aligned anew, not the charts of the read before', async () => {
    const readFile = vi.fn(async () => `${header}\n${recordOf(second.series)}`);
    const later = syntheticFlight({ firstTime: 40, padSeconds: 5 });
    let reads = 0;
    const { viewer } = setup('first.csv', async () => recordReply(recordOf((reads++ === 0 ? first : later).series)), { readFile });
    await viewer.load();
    await viewer.summaryDone;
    await viewer.compareWithFile('/home/ada/second.csv');
    const before = get(viewer.state).charts[0];
    await viewer.retry();
    await viewer.summaryDone;
    const state = get(viewer.state);
    expect(state.charts[0]).not.toBe(before);
    expect(state.charts[0].second).toBeDefined();
    expect(state.compared!.alignment.offsets[0]).toBeCloseTo(later.truth.launchTime, 1);
    expect(state.charts[0].time[0]).toBeCloseTo(40 - state.compared!.alignment.offsets[0], 6);
    expect(viewer.shownSeries!.time[0]).toBeCloseTo(40 - state.compared!.alignment.offsets[0], 6);
  }, 20_000);

  it('keeps the one flight and says what is wrong with a file that is no saved log', async () => {
    const { viewer, deps } = await compared('name,age\n');
    expect(deps.showError).toHaveBeenCalledWith('second.csv is not a log saved by Corvane: its first line is not the column header');
    expect(get(viewer.state)).toMatchObject({ compared: null, comparing: false });
    expect(get(viewer.state).charts[0].second).toBeUndefined();
  });
});
