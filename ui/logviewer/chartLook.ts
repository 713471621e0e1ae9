// The charts' dark look, read from the shared CSS variables: the chart library
// draws axes and lines on a canvas that style sheets cannot reach.

export interface ChartLook {
  text: string;
  grid: string;
  font: string;
  series: string[];
}

const seriesVariables = ['--chart-series-1', '--chart-series-2', '--chart-series-3'];

export function readChartLook(element: Element): ChartLook {
  const style = getComputedStyle(element);
  const variable = (name: string) => style.getPropertyValue(name).trim();
  return {
    text: variable('--text-color'),
    grid: variable('--chart-grid-color'),
    font: `12px ${variable('--primary-font') || 'sans-serif'}`,
    series: seriesVariables.map(variable),
  };
}
