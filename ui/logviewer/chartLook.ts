// The charts' dark look, read from the shared CSS variables: the chart library
// draws axes and lines on a canvas that style sheets cannot reach.

export interface ChartLook {
  text: string;
  grid: string;
  font: string;
  series: string[];
  // With a second flight drawn over the first: the first flight's lines (one colour family) and the second's (another).
  first: string[];
  compared: string[];
}

const seriesVariables = ['--chart-series-1', '--chart-series-2', '--chart-series-3'];
const firstVariables = ['--chart-first-1', '--chart-first-2', '--chart-first-3'];
const comparedVariables = ['--chart-compared-1', '--chart-compared-2', '--chart-compared-3'];

export function readChartLook(element: Element): ChartLook {
  const style = getComputedStyle(element);
  const variable = (name: string) => style.getPropertyValue(name).trim();
  return {
    text: variable('--text-color'),
    grid: variable('--chart-grid-color'),
    font: `12px ${variable('--primary-font') || 'sans-serif'}`,
    series: seriesVariables.map(variable),
    first: firstVariables.map(variable),
    compared: comparedVariables.map(variable),
  };
}

// The length of an axis title as the chart draws it (along the axis, for a value axis).
export function drawnTextLength(text: string, font: string): number {
  const context = document.createElement('canvas').getContext('2d');
  if (!context) return 0;
  context.font = font;
  return Math.ceil(context.measureText(text).width);
}
