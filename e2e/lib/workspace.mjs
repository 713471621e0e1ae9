// Reaching the workspace as a user does: pick the tag's card on the device list.

const cardSelector = 'button.device-card';

// On "/", waits for the tag's card (the one whose text contains `serial`, or the
// first one that shows its identity), clicks it, and waits until the workspace at
// "/manage/config" is shown.
export async function selectTag(page, { serial } = {}) {
  const card = await page.waitForFunction(
    (selector, wanted) => {
      const cards = [...document.querySelectorAll(selector)];
      return cards.find((element) => (wanted ? element.textContent.includes(wanted) : element.textContent.includes('S/N:'))) ?? null;
    },
    { timeout: 20000 },
    cardSelector,
    serial ?? null,
  );
  await card.asElement().click();
  await page.waitForFunction(
    () => location.pathname === '/manage/config' && document.querySelector('.workspace-frame') !== null,
    { timeout: 20000 },
  );
}
