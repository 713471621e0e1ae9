// Puts text on the clipboard. The asynchronous clipboard API first; where the
// page may not use it (a web view that refuses it, a page not counted as
// secure), the older copy command on a hidden text area, which a click allows.
export const copyRefusedText = 'Could not copy to the clipboard';

function copyThroughTextArea(text: string): void {
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.cssText = 'position:fixed;left:-10000px;top:0;opacity:0;';
  const focused = document.activeElement as HTMLElement | null;
  document.body.append(area);
  area.select();
  try {
    if (!document.execCommand('copy')) throw new Error(copyRefusedText);
  } finally {
    area.remove();
    focused?.focus({ preventScroll: true });
  }
}

export async function copyText(text: string): Promise<void> {
  if (navigator.clipboard?.writeText) {
    const refused = await navigator.clipboard.writeText(text).then(
      () => false,
      () => true,
    );
    if (!refused) return;
  }
  copyThroughTextArea(text);
}
