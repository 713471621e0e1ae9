// A fit as the Selection panel shows it: its equation, each coefficient as
// value ± standard uncertainty with its unit, the RMSE and r².
//
// The uncertainty is rounded to two significant digits and the value to the
// same decimal place; a coefficient without an uncertainty (an exact fit) shows
// 6 significant digits. Units follow from the series' unit: per s for each power
// of t the coefficient multiplies.
import type { ValueSeries } from '../logSeries';
import type { Fit, FitModel, NoFit } from './fits';
import { fixed, missing, significant } from './numberText';
import { perSecond, seriesInfo } from './seriesInfo';

export const fitEquations: Record<FitModel, string> = {
  Linear: 'y = a·t + b',
  Quadratic: 'y = a·t² + b·t + c',
};

export interface FitRow {
  label: string;
  text: string;
}

/** "−4.9051 ± 0.0032". */
export function withUncertainty(value: number, uncertainty: number): string {
  if (!Number.isFinite(value)) return missing;
  if (!(uncertainty > 0) || !Number.isFinite(uncertainty)) return significant(value);
  const decimals = Math.max(0, 1 - Math.floor(Math.log10(uncertainty)));
  return `${fixed(value, decimals)} ± ${fixed(uncertainty, decimals)}`;
}

export function fitRows(fit: Fit | NoFit, series: ValueSeries): FitRow[] {
  if (fit.kind !== 'fit') return [{ label: fitEquations[fit.model], text: fit.message }];
  const unit = seriesInfo[series].unit;
  const degree = fit.coefficients.length - 1;
  return [
    ...fit.coefficients.map(({ name, value, uncertainty }, i) => {
      const power = degree - i;
      return { label: name, text: `${withUncertainty(value, uncertainty)} ${power === 0 ? unit : perSecond(unit, power as 1 | 2)}` };
    }),
    { label: 'RMSE', text: `${significant(fit.rmse, 3)} ${unit}` },
    { label: 'r²', text: fixed(fit.rSquared, 5) },
  ];
}
