// Links the charts of one screen: one cursor (through the chart library's sync
// key) and one time range, so that a zoom on any chart applies to all of them.
import uPlot from 'uplot';

let groups = 0;

export class ChartGroup {
  readonly key = `log-charts-${++groups}`;
  private readonly charts = new Set<uPlot>();
  private spreading = false;

  add(chart: uPlot): void {
    this.charts.add(chart);
  }

  remove(chart: uPlot): void {
    this.charts.delete(chart);
  }

  // Called when `source` changed its time range; the others follow. Each chart's
  // own change calls back here, which the flag turns into no work.
  spreadTimeRange(source: uPlot): void {
    if (this.spreading) return;
    const { min, max } = source.scales.x;
    if (min == null || max == null) return;
    this.spreading = true;
    try {
      for (const chart of this.charts) {
        if (chart === source) continue;
        const x = chart.scales.x;
        if (x.min !== min || x.max !== max) chart.setScale('x', { min, max });
      }
    } finally {
      this.spreading = false;
    }
  }
}
