import { describe, expect, it } from 'vitest';
import { GrowingSeries } from './growingSeries';
import { meanIsNaN } from './kalman';
import { decodeLog } from './logRecord';
import { buildLogSeries } from './logSeries';

function logText(rows: number, bad?: number): string {
  const lines: string[] = [];
  for (let i = 0; i < rows; i++) {
    const pressure = i === bad ? 'x' : String(101325 - ((i * 37) % 900));
    lines.push(`${1000 + i * 10},${pressure},${(i * 7) % 2000 - 1000},${(i * 3) % 500 - 250},${981 + (i % 40)},${i % 90},${-(i % 70)},${i % 50},${3700 - (i % 300)},${981 + (i % 17)},${1200 + ((i * i) % 800)}\n`);
  }
  return lines.join('');
}

// Takes the log's rows in pieces cut at `cuts` (row counts), as they arrive.
function grownIn(text: string, cuts: number[]): GrowingSeries {
  const { numbers } = decodeLog(text);
  const growing = new GrowingSeries();
  for (const cut of [...cuts, numbers[0].length]) growing.append(numbers, cut);
  return growing;
}

describe('GrowingSeries', () => {
  const text = logText(3000);
  const whole = { raw: buildLogSeries(decodeLog(text), { smoothed: false }), smoothed: buildLogSeries(decodeLog(text)) };

  it.each([
    ['in one piece', []],
    ['row by row at the start, then in uneven pieces', [1, 2, 3, 1024, 1025, 2999]],
    ['past the room reserved, many times', Array.from({ length: 30 }, (_, k) => 100 * k)],
  ])('gives exactly the values of the whole log %s', (_name, cuts) => {
    const growing = grownIn(text, cuts);
    expect(growing.rows).toBe(3000);
    expect(growing.rawSeries()).toEqual(whole.raw);
    expect(growing.smoothedSeries()).toEqual(whole.smoothed);
  });

  it('keeps its values when room is reserved ahead', () => {
    const { numbers } = decodeLog(text);
    const growing = new GrowingSeries();
    growing.reserve(3100);
    growing.append(numbers, 1500);
    const early = growing.smoothedSeries().altitude;
    growing.append(numbers, 3000);
    // Rows already shown stay where they are while later ones come.
    expect(growing.smoothedSeries().altitude.buffer).toBe(early.buffer);
    expect(growing.smoothedSeries()).toEqual(whole.smoothed);
  });

  it('keeps the raw values but fails the smoothed ones with the filter\'s error once a value cannot be smoothed', () => {
    const broken = logText(200, 150);
    const growing = grownIn(broken, [100]);
    expect(() => buildLogSeries(decodeLog(broken))).toThrow(meanIsNaN);
    expect(growing.smoothable).toBe(false);
    expect(() => growing.smoothedSeries()).toThrow(meanIsNaN);
    expect(growing.rawSeries()).toEqual(buildLogSeries(decodeLog(broken), { smoothed: false }));
  });
});
