import { afterEach, describe, expect, it } from 'vitest';

function place(html: string): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  document.body.append(holder);
  return holder.firstElementChild as HTMLElement;
}

afterEach(() => {
  document.body.innerHTML = '';
});

describe('shared look', () => {
  it('serves Manrope under /fonts/ for latin and latin-ext text', async () => {
    const manrope = () => Array.from(document.fonts).filter((face) => face.family.replace(/"/g, '') === 'Manrope');
    expect(manrope().map((face) => face.weight)).toEqual(['1 999', '1 999']);
    await document.fonts.load('600 16px Manrope', 'Corvane Łódź');
    expect(manrope().map((face) => face.status)).toEqual(['loaded', 'loaded']);
    expect(getComputedStyle(document.body).fontFamily).toMatch(/^"?Manrope"?,/);
    const response = await fetch('/fonts/Manrope-VariableFont_wght.woff2');
    expect(response.headers.get('content-type')).toBe('font/woff2');
  });

  it.each([
    ['padding-xs', { paddingTop: '8px', paddingRight: '8px', paddingBottom: '8px', paddingLeft: '8px' }],
    ['padding-h-m', { paddingTop: '0px', paddingRight: '32px', paddingBottom: '0px', paddingLeft: '32px' }],
    ['padding-v-lg', { paddingTop: '64px', paddingRight: '0px', paddingBottom: '64px', paddingLeft: '0px' }],
    ['margin-t-sm', { marginTop: '16px', marginRight: '0px', marginBottom: '0px', marginLeft: '0px' }],
    ['margin-r-m', { marginTop: '0px', marginRight: '32px', marginBottom: '0px', marginLeft: '0px' }],
    ['padding-m padding-t-xs', { paddingTop: '8px', paddingRight: '32px', paddingBottom: '32px', paddingLeft: '32px' }],
    ['margin-h-lg margin-l-xs', { marginRight: '64px', marginLeft: '8px' }],
  ])('spacing class "%s"', (classes, expected) => {
    const element = place(`<div class="${classes}"></div>`);
    expect(getComputedStyle(element)).toMatchObject(expected);
  });

  it.each([
    ['text--success', 'color', 'rgb(5, 196, 107)'],
    ['text--warning', 'color', 'rgb(255, 165, 2)'],
    ['text--error', 'color', 'rgb(255, 110, 120)'],
    ['color--danger', 'color', 'rgb(235, 77, 75)'],
    ['text--bold', 'fontWeight', '600'],
    ['text--title', 'fontWeight', '700'],
  ] as const)('text class "%s"', (name, property, value) => {
    const element = place(`<span class="${name}">x</span>`);
    expect(getComputedStyle(element)[property]).toBe(value);
  });

  it('headings have no margin and the page has its colours', () => {
    const heading = place('<h1>Select A Device</h1>');
    expect(getComputedStyle(heading).margin).toBe('0px');
    expect(getComputedStyle(document.body)).toMatchObject({ backgroundColor: 'rgb(47, 53, 66)', color: 'rgb(241, 242, 246)' });
  });

  it('text inputs share one look', () => {
    const input = place('<input type="text" />');
    expect(getComputedStyle(input)).toMatchObject({
      backgroundColor: 'rgb(35, 39, 49)',
      borderTopWidth: '2px',
      borderTopColor: 'rgb(120, 127, 143)',
      borderRadius: '4px',
      paddingTop: '14.8px',
      fontSize: '16px',
    });
  });

  it('flex-row shares the width equally; button-row spreads its children to the edges', () => {
    const row = place('<div class="flex-row" style="width: 300px"><div>a</div><div>much longer text</div></div>');
    const [first, second] = Array.from(row.children).map((child) => child.getBoundingClientRect().width);
    expect(first).toBe(150);
    expect(second).toBe(150);
    const buttons = place('<div class="button-row" style="width: 300px"><button>A</button><button>B</button></div>');
    const [left, right] = Array.from(buttons.children).map((child) => child.getBoundingClientRect());
    expect(left.left).toBe(buttons.getBoundingClientRect().left);
    expect(right.right).toBe(buttons.getBoundingClientRect().right);
  });
});
