import { describe, expect, it } from 'vitest';
import { decodeLog, type DecodedLog } from './logRecord';
import { wholeLines } from './logArrival';
import { RowStream } from './rowStream';

const row = (i: number) => `${i * 100},${101325 - i},${i % 7},-${i % 5},981,0x1${i % 3},0,0,3700,981,${i * 3}`;
// Rows, junk, a header, carriage returns, an empty field and a last line without its line feed.
const text = [
  'timestamp,raw_pressure,accel_x,accel_y,accel_z,gyro_x,gyro_y,gyro_z,voltage,filtered mag,filtered altitude',
  ...Array.from({ length: 40 }, (_, i) => (i % 9 === 4 ? `${row(i)}\r` : i % 13 === 6 ? 'noise,,x' : row(i))),
  '',
  `${row(99)},12`,
  row(100),
].join('\n');

// The text, the rows' fields and every number (NaN and -0 told apart) in one string.
const fingerprint = (log: DecodedLog) =>
  JSON.stringify([log.text, [...log.rows], log.numbers.map((column) => Array.from(column, (v) => (Object.is(v, -0) ? '-0' : String(v))))]);

function sameLog(streamed: DecodedLog, whole: DecodedLog): void {
  expect(fingerprint(streamed)).toBe(fingerprint(whole));
}

const latin1Bytes = (piece: string) => Uint8Array.from(piece, (character) => character.charCodeAt(0));

// How the pieces come: as text only, each with its bytes, or with bytes but for the second piece.
type Delivery = 'text' | 'bytes' | 'mixed';

function streamed(pieces: string[], finishWith: string, delivery: Delivery = 'text'): DecodedLog {
  const stream = new RowStream();
  pieces.forEach((piece, k) => stream.push(piece, delivery === 'text' || (delivery === 'mixed' && k === 1) ? undefined : latin1Bytes(piece)));
  return stream.finish(finishWith);
}

describe('RowStream', () => {
  it.each<Delivery>(['text', 'bytes', 'mixed'])('finds the rows decodeLog finds, wherever the pieces are cut: mid-line, mid-field, at line feeds (%s)', (delivery) => {
    const whole = decodeLog(text);
    const expected = fingerprint(whole);
    const wrongAt = [];
    for (let cut = 0; cut <= text.length; cut++) {
      if (fingerprint(streamed([text.slice(0, cut), text.slice(cut)], text, delivery)) !== expected) wrongAt.push(cut);
    }
    expect(wrongAt).toEqual([]);
    for (const size of [1, 2, 7, 45, 46, 1000]) {
      const pieces = Array.from({ length: Math.ceil(text.length / size) }, (_, k) => text.slice(k * size, (k + 1) * size));
      sameLog(streamed(pieces, text, delivery), whole);
    }
  });

  it('counts the rows of whole lines as they come and gives their numbers', () => {
    const stream = new RowStream();
    stream.push(`${row(1)}\n${row(2)}`);
    expect(stream.rows).toBe(1);
    stream.push(`\n${row(3).slice(0, 5)}`);
    expect(stream.rows).toBe(2);
    expect(stream.numbersSoFar()[0]).toEqual(new Float64Array([100, 200]));
    expect(stream.length).toBe(row(1).length + row(2).length + 7);
  });

  it('charts only the whole lines of a log cut short: the text up to its last line feed', () => {
    const cut = text.slice(0, text.length - 10);
    const stream = new RowStream();
    stream.push(cut);
    sameLog(stream.finish(wholeLines(cut)), decodeLog(wholeLines(cut)));
  });

  it.each([
    ['a text that is not what arrived', (stream: RowStream) => stream.finish(`${text}x`), `The log's text (${text.length + 1} characters) is not the ${text.length} characters that arrived`],
    ['a piece after the end', (stream: RowStream) => (stream.finish(text), stream.push('1')), 'The log was already complete'],
  ])('refuses %s', (_name, misuse, message) => {
    const stream = new RowStream();
    stream.push(text);
    expect(() => misuse(stream)).toThrow(message);
  });
});
