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

  it('scales from 16 px and spins one turn per second, linearly', () => {
    const target = render(Icon, { icon: 'arrows-rotate', scale: 0.75, spin: true, class: 'text--success' });
    const svg = target.querySelector('svg')!;
    expect(svg.getBoundingClientRect().width).toBe(12);
    const style = getComputedStyle(svg);
    expect(style).toMatchObject({ animationDuration: '1s', animationTimingFunction: 'linear', animationIterationCount: 'infinite' });
    expect(style.color).toBe('rgb(5, 196, 107)');
  });

  it('the loading indicator is a spinning spinner-third', () => {
    const target = render(LoadingIndicator, { scale: 2, classes: 'margin-l-sm' });
    const indicator = target.querySelector('[role="status"]')!;
    expect(indicator.classList).toContain('margin-l-sm');
    const svg = indicator.querySelector('svg[data-icon="spinner-third"]')!;
    expect(svg.getBoundingClientRect().width).toBe(32);
    expect(getComputedStyle(svg).animationName).not.toBe('none');
  });
});
