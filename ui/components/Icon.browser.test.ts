import { describe, expect, it } from 'vitest';
import Icon from './Icon.svelte';
import LoadingIndicator from './LoadingIndicator.svelte';
import { iconRoles } from './icons';
import { render } from '../testing/render';

describe('Icon', () => {
  it.each(iconRoles)('draws %s as a 16 px icon in the text colour', (role) => {
    const target = render(Icon, { icon: role });
    const svg = target.querySelector('svg')!;
    expect(svg.getBoundingClientRect()).toMatchObject({ width: 16, height: 16 });
    expect(svg.getAttribute('stroke')).toBe('currentColor');
    expect(svg.querySelectorAll('path, circle, rect, line, polyline').length).toBeGreaterThan(0);
  });

  it('scales from 16 px and, while it spins, turns in steps with nothing animated between them', async () => {
    const target = render(Icon, { icon: 'arrows-rotate', scale: 0.75, spin: true, class: 'text--success' });
    const svg = target.querySelector('svg')!;
    expect(getComputedStyle(svg).width).toBe('12px');
    const shown = svg.style.transform;
    expect(shown).toMatch(/^rotate\(\d+deg\)$/);
    await expect.poll(() => svg.style.transform, { timeout: 2000 }).not.toBe(shown);
    expect(svg.getAnimations()).toEqual([]);
    expect(getComputedStyle(svg).color).toBe('rgb(5, 196, 107)');
  });

  it('has a name and a tooltip when it stands without words, and is hidden from screen readers otherwise', () => {
    const named = render(Icon, { icon: 'battery-full', label: 'Battery' }).querySelector('[role="img"]')!;
    expect([named.getAttribute('aria-label'), named.getAttribute('title')]).toEqual(['Battery', 'Battery']);
    expect(named.querySelector('svg')!.getAttribute('aria-hidden')).toBe('true');
    const plain = render(Icon, { icon: 'battery-full' });
    expect(plain.querySelector('[role="img"]')).toBeNull();
    expect(plain.querySelector('svg')!.getAttribute('aria-hidden')).toBe('true');
  });

  it('stands still without spin', () => {
    const svg = render(Icon, { icon: 'arrows-rotate' }).querySelector('svg')!;
    expect(svg.style.transform).toBe('');
  });

  it('the loading indicator is a turning spinner-third', () => {
    const target = render(LoadingIndicator, { scale: 2, classes: 'margin-l-sm' });
    const indicator = target.querySelector('[role="status"]')!;
    expect(indicator.classList).toContain('margin-l-sm');
    const svg = indicator.querySelector<SVGElement>('svg[data-icon="spinner-third"]')!;
    expect(getComputedStyle(svg).width).toBe('32px');
    expect(svg.style.transform).toMatch(/^rotate\(\d+deg\)$/);
  });
});
