// The loading prompt's bar does not measure anything: it fills on a fixed
// schedule so that a long wait still looks alive, and stops short of full.

interface ProgressStep {
  at: number; // ms since the prompt appeared
  fill: number; // percent of the bar
}

export const progressSteps: readonly ProgressStep[] = [
  { at: 0, fill: 0 },
  { at: 15_000, fill: 50 },
  { at: 20_000, fill: 95 },
];

const lastStep = progressSteps[progressSteps.length - 1];

export const progressDuration = lastStep.at;

// Percent of the bar filled `elapsed` ms after the prompt appeared.
export function progressAt(elapsed: number): number {
  if (elapsed <= 0) return 0;
  for (let i = 1; i < progressSteps.length; i++) {
    const from = progressSteps[i - 1];
    const to = progressSteps[i];
    if (elapsed <= to.at) return from.fill + ((to.fill - from.fill) * (elapsed - from.at)) / (to.at - from.at);
  }
  return lastStep.fill;
}

// The same schedule as Web Animations keyframes, played linearly over progressDuration.
export function progressKeyframes(): Keyframe[] {
  return progressSteps.map((step) => ({ width: `${step.fill}%`, offset: step.at / progressDuration }));
}
