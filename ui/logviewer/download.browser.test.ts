import { afterEach, describe, expect, it, vi } from 'vitest';
import { offerDownload, releaseDownload } from './download';

// The address each offer hands to the web view, taken from the link it clicks.
function offeredUrls(): string[] {
  const urls: string[] = [];
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    urls.push(this.href);
  });
  return urls;
}

const readable = (url: string) =>
  fetch(url).then(
    (response) => response.text(),
    () => null,
  );

afterEach(() => {
  releaseDownload();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('offering a file to save', () => {
  it('keeps the file readable however long the save dialog stays open', async () => {
    const urls = offeredUrls();
    vi.useFakeTimers();
    offerDownload('timestamp\n1,2\n', 'flight.csv');
    vi.advanceTimersByTime(60 * 60_000);
    vi.useRealTimers();
    expect(await readable(urls[0])).toBe('timestamp\n1,2\n');
  });

  it('frees a file when another replaces it, and the last one when its screen is left', async () => {
    const urls = offeredUrls();
    offerDownload('first', 'a.csv');
    offerDownload('second', 'b.csv');
    expect(await readable(urls[0])).toBeNull();
    expect(await readable(urls[1])).toBe('second');
    releaseDownload();
    expect(await readable(urls[1])).toBeNull();
  });
});
