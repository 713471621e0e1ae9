#!/usr/bin/env node
// The command bridge under large messages, measured in the real app's page against the host's own read.
//   1. A 13 MB log (250,000 rows) read with write_data from the page, against write_data_bench doing the
//      same exchange in the host process without the bridge: median times and their ratio.
//   2. A probe call (the file operation exists, a stat on a pool thread) fired every 20 ms from the page while one large message crosses:
//      the 13 MB reply, a reply of about 63 MiB, and a request of 64 MiB (refused by the host); and the
//      13 MB and 30 MiB logs streamed (write_data with a streamId), their chunks taken and acknowledged.
//      Reported: the slowest probe during each, against the slowest probe at rest in the same run;
//      beside it the window thread's longest stall (the host's own watch, "corvane.stall") and the
//      page's longest stall (a 5 ms timer in the page that came late), to tell where a slow probe waited;
//      and for a reply that is text, how long the caller's first read of it takes once it has crossed.
// Usage: node bench/bridge.mjs [--reps N]   (build first: make build). See bench/README.md.
import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { startSession } from '../e2e/lib/session.mjs';
import { buildDir } from '../e2e/lib/paths.mjs';

const run = promisify(execFile);
const reps = Number(process.argv[process.argv.indexOf('--reps') + 1]) || 5;
const timeout = 500; // the simulated tag may take a moment before the first packet of a large log

// A log in the eleven-column format, `rows` rows long.
function logText(rows) {
  const lines = [];
  for (let i = 0; i < rows; i++) {
    const t = 1000 + i * 10;
    lines.push(`${t},${101325 - (i % 900)},${(i * 7) % 2000 - 1000},${(i * 3) % 500 - 250},${981 + (i % 40)},${i % 90},${-(i % 70)},${i % 50},${3700 - (i % 300)},${981 + (i % 17)},${1200 + (i % 800)}\n`);
  }
  return lines.join('');
}

// The /record request for `name`, as the protocol client builds it, and the reply length it brings.
function recordRequest(name) {
  const field = [...Buffer.from(name)].concat(new Array(31 - name.length).fill(0));
  return [0xcd, 0x0c, 31, ...field].map((b) => b.toString(16).padStart(2, '0')).join(' ');
}
const replyBytes = (textBytes) => Math.ceil(textBytes / 61) * 64;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function hostOwnRead(port, data, expectBytes) {
  const { stdout } = await run(join(buildDir, 'write_data_bench'),
    ['--port', port, '--timeout', String(timeout), '--data', data, '--reps', String(reps), '--expect-bytes', String(expectBytes)],
    { maxBuffer: 1 << 20 });
  return median(stdout.split('\n').filter(Boolean).map((line) => Number(line) / 1000));
}

// Runs `work` in the page without holding a DevTools call open (a large reply may take longer
// than one call may last): starts it, then asks for its outcome every half second.
async function inPage(page, work, ...args) {
  // Evaluated through DevTools, which the page's content security policy does not govern.
  await page.evaluate(`window.benchOutcome = undefined;
    (${work.toString()})(...${JSON.stringify(args)}).then(
      (value) => (window.benchOutcome = { value }),
      (error) => (window.benchOutcome = { error: String(error) }));
    true`);
  for (;;) {
    const outcome = await page.evaluate(() => window.benchOutcome);
    if (outcome) {
      if ('error' in outcome) throw new Error(outcome.error);
      return outcome.value;
    }
    await new Promise((done) => setTimeout(done, 500));
  }
}

// Runs in the page: times `count` write_data calls and checks each reply's length.
async function pageReads(page, port, data, expectBytes, count) {
  return inPage(page, async (port, data, expectHex, count, timeout) => {
    const times = [];
    for (let i = 0; i < count; i++) {
      const started = performance.now();
      const reply = await window.corvane.invoke('write_data', { port, timeout, data });
      times.push(performance.now() - started);
      if (reply.length !== expectHex) throw new Error(`reply of ${reply.length} hex digits, expected ${expectHex}`);
    }
    return times;
  }, port, data, expectBytes * 2, count, timeout);
}

// Runs in the page: fires a probe every 20 ms while `work` runs (or for `restMs` when there is none).
async function probesDuring(page, work, restMs = 0) {
  return inPage(page, async (work, restMs) => {
    // A huge request is made here, in the page, rather than sent over DevTools, and before the probes start.
    let args = null;
    if (work) {
      const { repeat, ...rest } = work;
      args = rest;
      if (repeat) {
        args.data = repeat[0].repeat(repeat[1]);
        // repeat() leaves a string of joined parts that the engine makes whole at its first read: read
        // it now, so that making the caller's own text is not counted as the bridge's time.
        args.data.charCodeAt(args.data.length >> 1);
      }
    }
    const latencies = [];
    let running = true;
    // The page's own stalls: how late a 5 ms timer fires.
    let pageStall = 0;
    const heartbeat = (async () => {
      while (running) {
        const asked = performance.now();
        await new Promise((done) => setTimeout(done, 5));
        pageStall = Math.max(pageStall, performance.now() - asked - 5);
      }
    })();
    const loop = (async () => {
      while (running) {
        const started = performance.now();
        await window.corvane.fs.exists('probe');
        latencies.push(performance.now() - started);
        await new Promise((done) => setTimeout(done, 20));
      }
    })();
    const started = performance.now();
    let outcome = 'rest';
    let reply;
    if (work) {
      // A streamed reply: its chunks are taken as the log viewer takes them (each chunk's bytes read
      // from the host as soon as it is announced, taken one after another) and acknowledged.
      let streamed = 0;
      let taking = Promise.resolve();
      const stopChunks = args.streamId
        ? window.corvane.listen('write-data-chunk', (chunk) => {
            if (chunk.streamId !== args.streamId) return;
            const reading = window.corvane.handedOver(chunk.handoff);
            taking = taking.then(async () => {
              streamed += (await reading).byteLength;
              window.corvane.invoke('ack_stream', { streamId: chunk.streamId, seq: chunk.seq });
            });
          })
        : () => {};
      try {
        reply = await window.corvane.invoke('write_data', args);
        await taking;
        outcome = args.streamId ? `streamed ${streamed} of ${reply.streamed} bytes in ${reply.chunks} chunks` : `reply of ${reply.length} hex digits`;
      } catch (error) {
        outcome = `refused: ${String(error).slice(0, 80)}`;
      } finally {
        stopChunks();
      }
    } else {
      await new Promise((done) => setTimeout(done, restMs));
    }
    const took = performance.now() - started;
    running = false;
    await loop;
    await heartbeat;
    // The caller's first read of a reply's text, after the probes: the engine may hand over a long
    // text as a rope of its pieces and make it flat (one copy) only when it is first read.
    let firstRead;
    if (typeof reply === 'string') {
      const reading = performance.now();
      reply.charCodeAt(reply.length >> 1);
      firstRead = performance.now() - reading;
    }
    latencies.sort((a, b) => a - b);
    return { firstRead, took, outcome, pageStall, probes: latencies.length, median: latencies[latencies.length >> 1], slowest: latencies[latencies.length - 1] };
  }, work, restMs);
}

async function main() {
  const logs = await mkdtemp(join(tmpdir(), 'corvane-bridge-bench-'));
  const big = logText(250000);
  const huge = big.repeat(Math.floor((30 * 1024 * 1024) / big.length)) + big.slice(0, (30 * 1024 * 1024) % big.length);
  await writeFile(join(logs, 'big.csv'), big);
  await writeFile(join(logs, 'huge.csv'), huge);
  const session = await startSession({
    tagsim: ['--logs-dir', logs, '--packet-gap-ms', '0'],
    env: { QT_LOGGING_RULES: 'corvane.stall.debug=true' },
  });
  // The window thread's longest stall that the host logged while `work` ran.
  const withWindowStall = async (work) => {
    const before = session.app.output.length;
    const result = await work();
    const stalls = [...session.app.output.slice(before).matchAll(/window thread stalled for (\d+) ms/g)].map((m) => Number(m[1]));
    return { ...result, windowStall: Math.max(0, ...stalls) };
  };
  try {
    const port = session.tag.path;
    const page = await session.app.mainPage();
    await page.waitForFunction(() => window.corvane !== undefined);
    // The device list asks the tag who it is once; a read of ours in between would cut that short and
    // leave the card's spinners turning, each frame of which costs the window thread its paint.
    await page.waitForFunction(() => [...document.querySelectorAll('button.device-card')].some((card) => card.textContent.includes('S/N:')), { timeout: 20000 });
    const bigRequest = recordRequest('big.csv');
    const bigReply = replyBytes(Buffer.byteLength(big));

    // Alternate, so that drift in machine load touches both alike.
    const ours = [];
    const host = [];
    for (let round = 0; round < reps; round++) {
      host.push(await hostOwnRead(port, bigRequest, bigReply));
      ours.push(...(await pageReads(page, port, bigRequest, bigReply, 1)));
    }
    const hostMs = median(host);
    const pageMs = median(ours);

    const rest = await withWindowStall(() => probesDuring(page, null, 2000));

    const cases = [
      ['13 MB reply (big.csv)', { port, timeout, data: bigRequest }],
      ['13 MB reply streamed (big.csv)', { port, timeout, data: bigRequest, streamId: 'bench-big' }],
      ['30 MiB reply streamed (huge.csv)', { port, timeout, data: recordRequest('huge.csv'), streamId: 'bench-huge' }],
      ['63 MiB reply (huge.csv)', { port, timeout, data: recordRequest('huge.csv') }],
      ['64 MiB request', { port, timeout, repeat: ['cd ', Math.floor((64 * 1024 * 1024) / 3)] }],
    ];
    const during = [];
    for (const [title, work] of cases) during.push([title, await withWindowStall(() => probesDuring(page, work))]);

    console.log(`bridge benchmark, ${reps} rounds; reply of ${(bigReply / 1e6).toFixed(1)} MB (${(bigReply * 2 / 1e6).toFixed(1)} MB as hex text)`);
    console.log('');
    console.log(`${'13 MB write_data'.padEnd(40)} ${'median ms'.padStart(10)}`);
    console.log(`${"host's own read (write_data_bench)".padEnd(40)} ${hostMs.toFixed(0).padStart(10)}`);
    console.log(`${'through the bridge, in the page'.padEnd(40)} ${pageMs.toFixed(0).padStart(10)}`);
    console.log(`${'ratio page/host'.padEnd(40)} ${(pageMs / hostMs).toFixed(2).padStart(10)}`);
    console.log('');
    const stallColumns = (result) => `${String(result.windowStall).padStart(12)} ${result.pageStall.toFixed(0).padStart(10)}`;
    console.log(`${'probe (fs.exists) every 20 ms'.padEnd(40)} ${'probes'.padStart(7)} ${'median ms'.padStart(10)} ${'slowest ms'.padStart(11)} ${'slowest vs rest'.padStart(16)} ${'window stall'.padStart(12)} ${'page stall'.padStart(10)} ${'message ms'.padStart(11)} ${'1st read ms'.padStart(11)}  outcome`);
    console.log(`${'at rest, 2 s'.padEnd(40)} ${String(rest.probes).padStart(7)} ${rest.median.toFixed(1).padStart(10)} ${rest.slowest.toFixed(0).padStart(11)} ${'1.00'.padStart(16)} ${stallColumns(rest)} ${'-'.padStart(11)} ${'-'.padStart(11)}`);
    for (const [title, result] of during) {
      console.log(`${('while ' + title).padEnd(40)} ${String(result.probes).padStart(7)} ${result.median.toFixed(1).padStart(10)} ${result.slowest.toFixed(0).padStart(11)} ${(result.slowest / rest.slowest).toFixed(2).padStart(16)} ${stallColumns(result)} ${result.took.toFixed(0).padStart(11)} ${(result.firstRead === undefined ? '-' : result.firstRead.toFixed(0)).padStart(11)}  ${result.outcome}`);
    }
    console.log('(window stall: the longest the window thread was late by more than 20 ms, 0 when never; page stall: the longest a 5 ms timer in the page came late;');
    console.log(" 1st read: the caller's first read of the reply's text, after the probes, which makes a rope of its pieces flat)");
  } finally {
    await session.stop();
    await rm(logs, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`bench: ${error.stack ?? error}`);
  process.exit(1);
});
