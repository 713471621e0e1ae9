import { bench, describe } from 'vitest';
import type { LogSeries } from '../logviewer/logSeries';
import { fitSelection } from '../logviewer/analysis/fits';
import { summarizeFlight } from '../logviewer/analysis/flightSummary';
import { valueSeries } from '../logviewer/analysis/logOverview';
import { rangeStats } from '../logviewer/analysis/rangeStats';
import { syntheticBenchLog, syntheticFlight } from './syntheticFlight';

// The flight summary, a selection's statistics and a fit on 250 000 rows, each
// beside its peer: one plain pass over the same rows taking the mean of every
// series, the least any look at all the values costs.

const rows = 250_000;
const noise = { altitude: 0.5, acceleration: 0.3, voltage: 0.003, seed: 1 };

/** A log with `rows` rows: the flight with its time on the ground after landing stretched. */
function longFlight(shape: Parameters<typeof syntheticFlight>[0]): LogSeries {
  const { series } = syntheticFlight(shape);
  const extra = (rows - series.time.length) / 100;
  return syntheticFlight({ ...shape, restSeconds: (shape?.restSeconds ?? 5) + extra }).series;
}

// The loop alone in its function, as ours are (see blocks.ts), so that the peer is not slowed either.
function sum(values: Float64Array): number {
  let total = 0;
  for (let i = 0; i < values.length; i++) total += values[i];
  return total;
}

function meanOfEverySeries(series: LogSeries): number[] {
  return valueSeries.map((name) => sum(series[name]) / series[name].length);
}

function checkedRows(series: LogSeries): LogSeries {
  if (Math.abs(series.time.length - rows) > 1) throw new Error(`${series.time.length} rows, not ${rows}`);
  return series;
}

const logs: [string, LogSeries][] = [
  ['a boosted flight', checkedRows(longFlight({ noise, padSeconds: 300 }))],
  ['a climb without a boost', checkedRows(longFlight({ noise, padSeconds: 300, thrustAcceleration: 12, burnSeconds: 20 }))],
  ['a bench log', checkedRows(syntheticBenchLog({ seconds: (rows - 1) / 100 }))],
];

for (const [name, series] of logs) {
  describe(`flight summary of ${name}, 250 000 rows`, () => {
    bench('summarizeFlight', () => void summarizeFlight(series), { time: 2000 });
    bench('peer: mean of every series', () => void meanOfEverySeries(series), { time: 2000 });
  });
}

describe('statistics of a selection of 250 000 rows × 10 series', () => {
  const [, series] = logs[0];
  const named = valueSeries.map((name) => ({ name, values: series[name] }));
  const [from, to] = series.domain;
  bench('rangeStats', () => void rangeStats(series.time, named, from, to), { time: 2000 });
  bench('peer: mean of every series', () => void meanOfEverySeries(series), { time: 2000 });
});

describe('quadratic fit of one series over 250 000 rows', () => {
  const [, series] = logs[0];
  const [from, to] = series.domain;
  bench('fitSelection', () => void fitSelection(series.time, series.altitude, from, to, 'Quadratic'), { time: 2000 });
  bench('peer: mean of every series', () => void meanOfEverySeries(series), { time: 2000 });
});
