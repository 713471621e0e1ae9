// Contrast as WCAG 2 defines it, from colours as computed styles give them.

// "rgb(1, 2, 3)", "rgba(1, 2, 3, 0.5)" or "rgb(1 2 3 / 50%)" as { r, g, b, a }; null for anything else.
export function parseColour(text) {
  const match = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)(?:\s*[,/]\s*([\d.]+)(%?))?\s*\)$/.exec(String(text).trim());
  if (!match) return null;
  const [, r, g, b, alpha, percent] = match;
  const a = alpha === undefined ? 1 : Number(alpha) / (percent ? 100 : 1);
  return { r: Number(r), g: Number(g), b: Number(b), a };
}

// `top` painted over the opaque `bottom`.
export function over(top, bottom) {
  const mix = (upper, lower) => upper * top.a + lower * (1 - top.a);
  return { r: mix(top.r, bottom.r), g: mix(top.g, bottom.g), b: mix(top.b, bottom.b), a: 1 };
}

function channel(value) {
  const c = value / 255;
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

export function luminance({ r, g, b }) {
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

export function contrastRatio(first, second) {
  const [light, dark] = [luminance(first), luminance(second)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// Text of 24 px, or of 18.66 px (14 pt) in bold, is large and needs 3:1; all other text 4.5:1.
export function requiredRatio({ fontSize, fontWeight }) {
  const large = fontSize >= 24 || (fontSize >= 18.66 && fontWeight >= 700);
  return large ? 3 : 4.5;
}

// The colour seen behind an element: its own background and those of its ancestors, the
// nearest first, composed over each other down to the first opaque one (white below all).
export function effectiveBackground(backgrounds) {
  let seen = { r: 255, g: 255, b: 255, a: 1 };
  const layers = [];
  for (const text of backgrounds) {
    const colour = parseColour(text);
    if (!colour || colour.a === 0) continue;
    layers.push(colour);
    if (colour.a === 1) break;
  }
  for (const layer of layers.reverse()) seen = over(layer, seen);
  return seen;
}

// The contrast of a text: its colour, faded by the opacity of it and its ancestors, over its background.
export function textContrast({ colour, opacity = 1, backgrounds }) {
  const background = effectiveBackground(backgrounds);
  const ink = parseColour(colour);
  if (!ink) throw new Error(`cannot read the colour "${colour}"`);
  return contrastRatio(over({ ...ink, a: ink.a * opacity }, background), background);
}
