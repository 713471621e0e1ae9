// How often something that grows (a log's charts while it arrives) is drawn
// again: at most every `minGapMs`, and never more than `share` of the time
// (the drawing's own; the frame it causes costs the window as much again), so
// that drawing a growing log costs a bounded share of the page's thread and the
// redraws of the whole log add up to a bounded multiple of drawing it once.
export class RedrawPace {
  private lastEnd = -Infinity;
  private lastCost = 0;

  constructor(
    private readonly now: () => number = () => performance.now(),
    private readonly minGapMs = 500,
    private readonly share = 0.2,
  ) {}

  /** Whether a redraw may run now. */
  due(): boolean {
    return this.now() - this.lastEnd >= Math.max(this.minGapMs, this.lastCost / this.share - this.lastCost);
  }

  /** Runs `draw` as one redraw, timing it. */
  run<T>(draw: () => T): T {
    const start = this.now();
    try {
      return draw();
    } finally {
      this.lastEnd = this.now();
      this.lastCost = this.lastEnd - start;
    }
  }
}
