// Links the charts of one screen: one cursor (through the chart library's sync
// key) and one time window, so that a zoom on any chart applies to all of them.
import { writable, type Readable } from 'svelte/store';

// How the charts zoom, told beside them: nothing on a chart shows it.
export const zoomHint = 'Drag across a chart to zoom in; double-click a chart to see the whole log again. Shift + drag selects a stretch to measure.';

// A time range, or null for the whole log.
export type TimeWindow = readonly [number, number] | null;

export interface GroupMember {
  show(window: TimeWindow): void;
}

let groups = 0;

function sameWindow(a: TimeWindow, b: TimeWindow): boolean {
  return a === b || (a !== null && b !== null && a[0] === b[0] && a[1] === b[1]);
}

export class ChartGroup {
  readonly key = `log-charts-${++groups}`;
  private readonly members = new Set<GroupMember>();
  private current: TimeWindow = null;
  private readonly zoomedStore = writable(false);
  // True while the charts show a part of the log, for the screen's "Reset zoom".
  readonly zoomed: Readable<boolean> = { subscribe: this.zoomedStore.subscribe };

  get window(): TimeWindow {
    return this.current;
  }

  // A chart that joins shows the group's window at once; the returned function lets it go.
  join(member: GroupMember): () => void {
    this.members.add(member);
    member.show(this.current);
    return () => this.members.delete(member);
  }

  zoom(window: TimeWindow): void {
    if (sameWindow(window, this.current)) return;
    this.current = window;
    this.zoomedStore.set(window !== null);
    for (const member of this.members) member.show(window);
  }

  reset(): void {
    this.zoom(null);
  }
}
