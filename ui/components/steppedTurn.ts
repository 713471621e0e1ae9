// Spinning icons turn in steps, two a second, instead of smoothly. Every visible change on the
// page costs the web engine and the window a whole frame, about 5 ms of CPU where everything is
// drawn in software (no GPU, as under Xvfb) whatever the size of the change, as much in a bare
// web view as here: a turn redrawn at every display refresh kept a quarter of a core busy for as
// long as the battery icon spun. A sixth of a turn per step still reads as turning. All turning
// icons share one timer, so that they step in the same frame.

interface Turnable {
  style: { transform: string };
}

export const turnStepMs = 500;
export const turnStepDegrees = 60;

const turning = new Set<Turnable>();
let step = 0;
let timer: ReturnType<typeof setInterval> | undefined;

function show(element: Turnable): void {
  element.style.transform = `rotate(${step * turnStepDegrees}deg)`;
}

function stepAll(): void {
  step = (step + 1) % (360 / turnStepDegrees);
  for (const element of turning) show(element);
}

// Turns `element` until the returned function is called, which stands it upright again; the
// timer runs only while something turns.
export function turnInSteps(element: Turnable): () => void {
  turning.add(element);
  show(element);
  timer ??= setInterval(stepAll, turnStepMs);
  return () => {
    turning.delete(element);
    element.style.transform = '';
    if (turning.size === 0 && timer !== undefined) {
      clearInterval(timer);
      timer = undefined;
    }
  };
}
