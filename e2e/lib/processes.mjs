import { readFile, readdir } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';

const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim()) || 100;

// Every process on the system with its parent, the CPU ticks (user and system) it has used, and
// those of its children that have ended and been waited for.
async function allProcesses() {
  const processes = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = await readFile(`/proc/${entry}/stat`, 'utf8').catch(() => null);
    if (!stat) continue;
    // Fields after the command name, which may itself hold spaces and parentheses.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    processes.set(entry, { parent: fields[1], ticks: Number(fields[11]) + Number(fields[12]), reaped: Number(fields[13]) + Number(fields[14]) });
  }
  return processes;
}

// Process `pid` and every process below it, as [pid, { parent, ticks, reaped }] pairs.
export async function processTree(pid) {
  const processes = await allProcesses();
  const root = String(pid);
  const inTree = (process) => {
    for (let at = process, hops = 0; at && hops < 16; at = processes.get(at)?.parent, hops++) if (at === root) return true;
    return false;
  };
  return [...processes].filter(([process]) => inTree(process));
}

// CPU seconds (user and system) spent so far by process `pid` and every process below it, those
// that have ended included: their time moves to their parent's count, so the sum never drops
// when one of them ends between two readings.
export async function processTreeCpuSeconds(pid) {
  const tree = await processTree(pid);
  return tree.reduce((sum, [, { ticks, reaped }]) => sum + ticks + reaped, 0) / ticksPerSecond;
}
