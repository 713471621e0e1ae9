// What a user sees of a page's look, read from its computed styles and boxes.
import { contrastRatio, effectiveBackground, over, parseColour, requiredRatio, textContrast } from './contrast.mjs';

// Toasts float over the page by design; they are measured for contrast, not for layout.
const floating = '[data-sonner-toaster]';

// Every shown text (text nodes and the values of text fields) with what decides its contrast.
// Disabled controls are left out: WCAG asks no contrast of inactive controls.
function readTexts() {
  const describe = (element) => {
    const id = element.id ? `#${element.id}` : '';
    const classes = [...element.classList].slice(0, 2).map((name) => `.${name}`).join('');
    return `${element.localName}${id}${classes}`;
  };
  const look = (element, text) => {
    if (element.closest(':disabled, [aria-disabled="true"]')) return null;
    const style = getComputedStyle(element);
    if (style.visibility !== 'visible') return null;
    let opacity = 1;
    const backgrounds = [];
    for (let at = element; at; at = at.parentElement) {
      const own = getComputedStyle(at);
      opacity *= Number(own.opacity);
      backgrounds.push(own.backgroundColor);
    }
    if (opacity === 0) return null;
    return {
      text: text.slice(0, 60),
      element: describe(element),
      colour: style.color,
      opacity,
      backgrounds,
      fontSize: Number.parseFloat(style.fontSize),
      fontWeight: Number(style.fontWeight),
    };
  };
  const found = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.data.trim();
    if (!text || !node.parentElement) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    if (![...range.getClientRects()].some((rect) => rect.width > 0 && rect.height > 0)) continue;
    const entry = look(node.parentElement, text);
    if (entry) found.push(entry);
  }
  for (const field of document.querySelectorAll('input, textarea')) {
    const box = field.getBoundingClientRect();
    if (box.width === 0 || box.height === 0 || !field.value) continue;
    const entry = look(field, field.value);
    if (entry) found.push(entry);
  }
  return found;
}

// The text fields with the colours of their border and fill, and the backgrounds around them.
function readFields() {
  return [...document.querySelectorAll('input, textarea')]
    .filter((field) => !field.disabled && field.getClientRects().length > 0)
    .map((field) => {
      const style = getComputedStyle(field);
      const around = [];
      for (let at = field.parentElement; at; at = at.parentElement) around.push(getComputedStyle(at).backgroundColor);
      return { element: `${field.localName}${field.id ? `#${field.id}` : ''}`, border: style.borderTopColor, borderWidth: Number.parseFloat(style.borderTopWidth), fill: style.backgroundColor, around };
    });
}

// The texts of the page whose contrast is below what WCAG AA asks, each with its ratio, and the
// text fields whose edge (border or fill) stands out less than 3:1 from what is around them.
export async function contrastFaults(page) {
  // A text fading in or out (a toast) is measured once it stands still; spinners turn for ever.
  await page.waitForFunction(
    () => document.getAnimations().every((animation) => animation.playState !== 'running' || animation.effect?.getTiming().iterations === Infinity),
    { timeout: 15000 },
  );
  const texts = await page.evaluate(readTexts);
  if (texts.length === 0) throw new Error('the page shows no text at all');
  const faults = texts
    .map((text) => ({ ...text, ratio: textContrast(text), needed: requiredRatio(text) }))
    .filter((text) => text.ratio < text.needed)
    .map((text) => `${text.element} "${text.text}": ${text.ratio.toFixed(2)}:1, needs ${text.needed}:1 (${text.colour} at opacity ${text.opacity})`);
  for (const field of await page.evaluate(readFields)) {
    const around = effectiveBackground(field.around);
    const edge = (colour) => {
      const parsed = parseColour(colour);
      return parsed ? contrastRatio(over(parsed, around), around) : 1;
    };
    const ratio = Math.max(field.borderWidth > 0 ? edge(field.border) : 1, edge(field.fill));
    if (ratio < 3) faults.push(`the edge of ${field.element} stands out only ${ratio.toFixed(2)}:1 (border ${field.border}, fill ${field.fill})`);
  }
  return faults;
}

// Layout faults a user would see: sideways scrolling, texts over each other, texts that run into each
// other in a row, and texts cut off at the window's edge or by a box that hides what overflows it.
function readLayoutFaults(floatingSelector) {
  const faults = [];
  const describe = (element) => {
    const classes = [...element.classList].slice(0, 2).map((name) => `.${name}`).join('');
    return `${element.localName}${element.id ? `#${element.id}` : ''}${classes}`;
  };
  const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility === 'visible';

  for (const element of [document.documentElement, ...document.body.querySelectorAll('*')]) {
    const style = getComputedStyle(element);
    const scrolls = element === document.documentElement || ['auto', 'scroll'].includes(style.overflowX);
    if (scrolls && shown(element) && element.scrollWidth > element.clientWidth + 1) {
      faults.push(`${describe(element)} scrolls sideways: ${element.scrollWidth} px of content in ${element.clientWidth} px`);
    }
  }

  const texts = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!node.data.trim() || !element || element.closest(floatingSelector) || !shown(element)) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    const rects = [...range.getClientRects()].filter((rect) => rect.width > 0 && rect.height > 0);
    if (rects.length) texts.push({ node, element, rects, text: node.data.trim().slice(0, 40) });
  }

  const overlap = (a, b) => Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left)) * Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));
  for (let i = 0; i < texts.length; i++) {
    for (let j = i + 1; j < texts.length; j++) {
      const hit = texts[i].rects.some((a) => texts[j].rects.some((b) => overlap(a, b) > 4));
      if (hit) faults.push(`"${texts[i].text}" (${describe(texts[i].element)}) and "${texts[j].text}" (${describe(texts[j].element)}) overlap`);
    }
  }

  // Texts side by side in a row of boxes (a label and its value) need space between them.
  for (const row of document.body.querySelectorAll('*')) {
    const style = getComputedStyle(row);
    if (!style.display.includes('flex') || style.flexDirection.startsWith('column') || row.closest(floatingSelector) || !shown(row)) continue;
    // The extent of each cell's content: a button's padding keeps its label apart from the next one.
    const contentBox = (child) => {
      const range = document.createRange();
      range.selectNodeContents(child);
      return range.getBoundingClientRect();
    };
    const cells = [...row.children].filter((child) => shown(child) && child.innerText?.trim()).map((child) => ({ child, box: contentBox(child) }));
    for (let i = 1; i < cells.length; i++) {
      const [left, right] = [cells[i - 1], cells[i]];
      const sameLine = Math.min(left.box.bottom, right.box.bottom) - Math.max(left.box.top, right.box.top) > 0;
      if (sameLine && right.box.left - left.box.right < 4) {
        faults.push(`"${left.child.innerText.trim().slice(0, 30)}" and "${right.child.innerText.trim().slice(0, 30)}" in ${describe(row)} run together`);
      }
    }
  }

  for (const { element, rects, text } of texts) {
    const clips = [];
    for (let at = element; at && at !== document.documentElement; at = at.parentElement) {
      const style = getComputedStyle(at);
      if (style.textOverflow === 'ellipsis' && at.title) break; // cut on purpose; the tooltip holds it all
      if (style.overflowX !== 'visible') clips.push({ at, box: at.getBoundingClientRect(), vertical: ['hidden', 'clip'].includes(style.overflowY) });
    }
    for (const rect of rects) {
      if (rect.left < -1 || rect.right > innerWidth + 1) faults.push(`"${text}" (${describe(element)}) runs past the window's edge`);
      for (const { at, box, vertical } of clips) {
        const cutSideways = rect.left < box.left - 1 || rect.right > box.right + 1;
        const cutOff = vertical && (rect.top < box.top - 1 || rect.bottom > box.bottom + 1);
        if (cutSideways || cutOff) faults.push(`"${text}" (${describe(element)}) is cut off by ${describe(at)}`);
      }
    }
  }
  return [...new Set(faults)];
}

export const layoutFaults = (page) => page.evaluate(readLayoutFaults, floating);

// How the focused element shows its focus: its outline, and the background just outside it.
function readFocusRing() {
  const element = document.activeElement;
  if (!element || element === document.body) return null;
  const style = getComputedStyle(element);
  const backgrounds = [];
  for (let at = element.parentElement; at; at = at.parentElement) backgrounds.push(getComputedStyle(at).backgroundColor);
  const box = element.getBoundingClientRect();
  const classes = [...element.classList].slice(0, 2).map((name) => `.${name}`).join('');
  // The ring's outer edge, and the first box around it that hides what overflows it there.
  const reach = Number.parseFloat(style.outlineOffset) + Number.parseFloat(style.outlineWidth);
  const ring = { left: box.left - reach, right: box.right + reach, top: box.top - reach, bottom: box.bottom + reach };
  let cutBy = null;
  for (let at = element.parentElement; at && at !== document.documentElement && !cutBy; at = at.parentElement) {
    if (getComputedStyle(at).overflow === 'visible') continue;
    const clip = at.getBoundingClientRect();
    if (ring.left < clip.left - 0.5 || ring.right > clip.right + 0.5 || ring.top < clip.top - 0.5 || ring.bottom > clip.bottom + 0.5) {
      cutBy = `${at.localName}${[...at.classList].slice(0, 2).map((name) => `.${name}`).join('')}`;
    }
  }
  return {
    cutBy,
    element: `${element.localName}${element.id ? `#${element.id}` : ''}${classes} "${(element.innerText || element.getAttribute('aria-label') || element.value || '').trim().slice(0, 30)}"`,
    outlineStyle: style.outlineStyle,
    outlineWidth: Number.parseFloat(style.outlineWidth),
    outlineColour: style.outlineColor,
    backgrounds,
    size: [box.width, box.height],
  };
}

// What is wrong with the focus shown on the focused element, or null when it shows plainly:
// an outline at least 2 px wide whose colour stands out 3:1 from the background around it.
export async function focusFault(page) {
  const ring = await page.evaluate(readFocusRing);
  if (!ring) return 'nothing has the focus';
  if (ring.size[0] === 0 || ring.size[1] === 0) return `${ring.element} takes the focus but has no size`;
  if (ring.outlineStyle === 'none' || ring.outlineWidth < 2) return `${ring.element} shows no focus ring (outline ${ring.outlineStyle} ${ring.outlineWidth} px)`;
  const colour = parseColour(ring.outlineColour);
  const around = effectiveBackground(ring.backgrounds);
  const ratio = colour ? contrastRatio(colour, around) : 0;
  if (ratio < 3) return `${ring.element}'s focus ring ${ring.outlineColour} stands out only ${ratio.toFixed(2)}:1`;
  if (ring.cutBy) return `${ring.element}'s focus ring is cut off by ${ring.cutBy}`;
  return null;
}

