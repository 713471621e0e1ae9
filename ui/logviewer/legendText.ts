// A value as the chart legends show it: up to three decimals, "--" where there is none.
export function legendText(value: number): string {
  if (!Number.isFinite(value)) return '--';
  return String(Math.round(value * 1000) / 1000);
}
