import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, writeFile, readFile, rm, mkdir, truncate } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession } from '../lib/session.mjs';
import { makeDfuResourceDir } from '../lib/fakeDfu.mjs';
import { transcriptLines } from '../lib/transcript.mjs';
import { selectTag } from '../lib/workspace.mjs';
import { waitFor } from '../lib/wait.mjs';
import { recordShownTexts, waitForShownText } from '../lib/screen.mjs';

const banner = ['='.repeat(46), 'Select a firmware file to flash your device', '='.repeat(46)];
const confirmedSuccess = 'Firmware flashed successfully, you may now restart the device.';
const forcedSuccess = 'Firmware flashed successfully, you may now let go of the power button and restart the device.';
const warningColour = 'rgb(255, 165, 2)';

// The console as the user sees it: each line's level (from its colour class) and text.
// Read in one evaluation: a handle per line would cost a round trip each.
const consoleLines = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('.terminal > div')].map((line) => ({
      level: /terminal__line--(\w+)/.exec(line.className)[1],
      message: line.textContent,
    })),
  );
const consoleTexts = async (page) => (await consoleLines(page)).map((line) => line.message);
const toastTexts = (page) => page.$$eval('[data-sonner-toast]', (toasts) => toasts.map((toast) => toast.innerText.trim()));

async function clickButton(page, label) {
  const [button] = await page.$$(`xpath/.//button[normalize-space(.)="${label}"]`);
  assert.ok(button, `a button "${label}"`);
  await button.click();
}

const buttonsDisabled = (page) =>
  page.evaluate(() => [...document.querySelectorAll('.firmware-update__actions button')].map((button) => button.disabled));
const noFileHint = 'Choose a firmware file first';
const hintShown = (page) => page.evaluate((hint) => document.querySelector('.firmware-update__actions').innerText.includes(hint), noFileHint);

async function openUpdatePage(page) {
  const [link] = await page.$$('xpath/.//nav//a[normalize-space(.)="Update"]');
  await link.click();
  await page.waitForFunction(() => location.pathname === '/manage/update' && document.querySelector('.terminal'));
}

async function openConfigPage(page) {
  const [link] = await page.$$('xpath/.//nav//a[normalize-space(.)="Configuration"]');
  await link.click();
  await page.waitForFunction(() => location.pathname === '/manage/config' && !document.querySelector('.terminal'));
}

// Waits until one of the lines appended after the given count is `text`; answers those lines.
// Earlier flows print many of the same lines, so only new ones can tell that a step happened.
async function waitForLine(page, text, { after = 0, timeout = 30000 } = {}) {
  await waitFor(async () => (await consoleTexts(page)).slice(after).includes(text), { timeout, what: `the console line "${text}"` });
  return (await consoleTexts(page)).slice(after);
}

// Picks a file in the open-file dialog (already answered) and waits for the page to say so.
async function selectFile(page, expectedLine) {
  const before = (await consoleTexts(page)).length;
  await clickButton(page, 'Select Firmware File');
  await waitForLine(page, expectedLine, { after: before });
}

describe('the firmware update screen', () => {
  let session;
  let page;
  let tools;
  let files;
  let transcript;
  let dialogAnswer;
  let firmware;
  let unsuffixed;
  let emptyFile;
  let hugeFirmware;

  // What the open-file dialog answers next, as a user's choice; null cancels.
  const chooseInDialog = (path) => writeFile(dialogAnswer, path ?? '');
  const downloads = async () => (await readFile(join(tools.dir, 'download-log'), 'utf8').catch(() => '')).split('\n').filter(Boolean);

  before(async () => {
    tools = await makeDfuResourceDir();
    files = await mkdtemp(join(tmpdir(), 'corvane-update-'));
    await mkdir(join(files, 'fïrmware files'));
    firmware = join(files, 'fïrmware files', 'tag fïrmware ü.bin');
    unsuffixed = join(files, 'plain.bin');
    await writeFile(firmware, Buffer.alloc(2048, 0x5a));
    await writeFile(unsuffixed, Buffer.alloc(2048, 0x5a));
    execFileSync('dfu-suffix', ['-v', '0483', '-p', 'df11', '-a', firmware], { stdio: 'ignore' });
    emptyFile = join(files, 'empty.bin');
    await writeFile(emptyFile, '');
    hugeFirmware = join(files, 'huge.bin');
    await writeFile(hugeFirmware, Buffer.alloc(200 * 1024 * 1024, 0xa5));
    execFileSync('dfu-suffix', ['-v', '0483', '-p', 'df11', '-a', hugeFirmware], { stdio: 'ignore' });
    transcript = join(files, 'transcript');
    dialogAnswer = join(files, 'dialog-answer');
    await chooseInDialog(null);
    session = await startSession({
      tagsim: ['--state', '2', '--transcript', transcript],
      resourceDir: tools.dir,
      appArgs: ['--answer-file-dialog', dialogAnswer],
    });
    page = await session.app.mainPage();
    await selectTag(page);
    await openUpdatePage(page);
  });
  after(async () => {
    await session?.stop();
    await tools?.remove();
    if (files) await rm(files, { recursive: true, force: true });
  });

  it('opens with the three banner lines in the warning colour, and both flashes waiting for a file', async () => {
    assert.deepEqual(await consoleTexts(page), banner);
    const colours = await page.$$eval('.terminal > div', (lines) => lines.map((line) => getComputedStyle(line).color));
    assert.deepEqual(colours, [warningColour, warningColour, warningColour]);
    assert.deepEqual(await buttonsDisabled(page), [false, true, true]);
    assert.equal(await hintShown(page), true);
  });

  it('stops a file without a DFU suffix after validation, with nothing sent to the tag', async () => {
    await chooseInDialog(unsuffixed);
    await selectFile(page, `Selected firmware file: ${unsuffixed}`);
    assert.match(session.app.output, /file dialog Firmware Files \(\*\.bin\) answered from/);
    await truncate(transcript).catch(() => {});
    const before = (await consoleTexts(page)).length;

    await clickButton(page, 'Flash Firmware');
    await clickButton(page, 'Yes, Flash Device');
    const lines = await waitForLine(page, 'Failed to flash firmware: Invalid firmware file', { after: before });
    assert.deepEqual(lines, [
      'Begin firmware update',
      'Checking device state...',
      `Validating selected firmware: ${unsuffixed}`,
      'The DFU Suffix metadata was non-existent or invalid for the selected file.',
      'Failed to flash firmware: Invalid firmware file',
    ]);
    const frames = await transcriptLines(transcript);
    assert.ok(!frames.some((frame) => frame.startsWith('cd 07') || frame.startsWith('cd 11')), frames.join('\n'));
    assert.deepEqual(await downloads(), []);
  });

  it('forgets the selection when the dialog is cancelled, and both flashes wait for a file again', async () => {
    // The file of the test before is still chosen; its flow ends just after its last line.
    await waitFor(async () => JSON.stringify(await buttonsDisabled(page)) === '[false,false,false]', { what: 'the flashes usable again' });
    assert.equal(await hintShown(page), false);
    await chooseInDialog(null);
    await selectFile(page, 'Could not select file');
    assert.deepEqual(await buttonsDisabled(page), [false, true, true]);
    assert.equal(await hintShown(page), true);
    assert.equal(await page.$('[role="dialog"]'), null);
    assert.deepEqual(await downloads(), []);
  });

  it('flashes a selected file after confirmation, with the host lines between the page lines', async () => {
    await chooseInDialog(firmware);
    await selectFile(page, `Selected firmware file: ${firmware}`);
    await truncate(transcript).catch(() => {});
    const before = (await consoleTexts(page)).length;

    // Escape closes the dialog as Cancel does, and the keyboard is back on "Flash Firmware".
    await clickButton(page, 'Flash Firmware');
    await page.waitForFunction(() => document.activeElement?.closest('[role="dialog"]'));
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('[role="dialog"]'));
    assert.equal(await page.evaluate(() => document.activeElement?.textContent.trim()), 'Flash Firmware');
    assert.equal((await consoleTexts(page)).length, before);

    await recordShownTexts(page);
    await clickButton(page, 'Flash Firmware');
    await page.waitForFunction(() => document.querySelector('[role="dialog"]')?.textContent.includes('Confirm Flash'));
    assert.ok((await page.$eval('[role="dialog"]', (dialog) => dialog.textContent)).includes(`File: ${firmware}`));
    await clickButton(page, 'Yes, Flash Device');
    const lines = await waitForLine(page, confirmedSuccess, { after: before, timeout: 60000 });
    // The toast that came with the flash ends with it, saying how it went.
    await waitForShownText(page, 'Flashing firmware...');
    await waitFor(async () => (await toastTexts(page)).includes('Firmware flashed successfully'), { what: 'the success toast' });
    assert.ok(!(await toastTexts(page)).includes('Flashing firmware...'), 'the flashing toast outlived the flash');

    // The page's own lines, in order, with the host's reports where they belong.
    const at = (text) => lines.indexOf(text);
    assert.deepEqual(lines.slice(0, 3), ['Begin firmware update', 'Checking device state...', `Validating selected firmware: ${firmware}`]);
    assert.match(lines[3], /Product ID:\t0xDF11/);
    assert.deepEqual(lines.slice(4, 12), [
      'Valid firmware found, proceeding to flash.',
      'Validation Complete',
      'Setting device to enable modification',
      'Device state set',
      'Putting device to DFU mode',
      'DFU mode set',
      'Device with Vendor ID 0483 and Product ID df11 is connected.',
      'dfu-util 0.11\n',
    ]);
    assert.ok(at('stderr: dfu-util: Warning: Invalid DFU suffix signature\n') > at('DFU mode set'));
    assert.ok(at('File downloaded successfully\n') > at('DFU mode set'));
    // The tool's progress row, redrawn with carriage returns, shows as a terminal shows it: its last drawing.
    assert.ok(at('Download\t[===================] 100%\n') > at('DFU mode set'), lines.join('|'));
    assert.ok(!lines.some((line) => line.includes('\r')), 'no line keeps a carriage return');
    assert.deepEqual(lines.slice(-2), ['DFU flashing completed successfully.', confirmedSuccess]);
    const success = (await consoleLines(page)).at(-1);
    assert.equal(success.level, 'warning');

    // The tag saw write mode, then DFU entry, and nothing in between.
    const frames = await transcriptLines(transcript);
    const stateAt = frames.indexOf('cd 07 01 02');
    assert.ok(stateAt >= 0, frames.join('\n'));
    assert.equal(frames[stateAt + 1], 'cd 11 00', frames.join('\n'));
    assert.deepEqual(await downloads(), [`-d 0483:df11 -a 0 -s 0x08000000 -D ${firmware}`]);

    // The progress row shows the tool's last percentage.
    const progress = await page.$eval('[role="status"][aria-label="Firmware update"]', (status) => status.textContent.trim());
    assert.equal(progress, 'Download 100%');
    assert.deepEqual(await buttonsDisabled(page), [false, false, false]);
    await session.tag.control('leave-dfu');
  });

  it('starts nothing on a second click during a flow, also after leaving the page and coming back', async () => {
    await tools.configure({ FAKE_DFU_DOWNLOAD: 'hold' });
    await rm(join(tools.dir, 'download-log'), { force: true });
    await rm(join(tools.dir, 'release'), { force: true });
    await chooseInDialog(firmware);
    await selectFile(page, `Selected firmware file: ${firmware}`);
    const before = (await consoleTexts(page)).length;

    await clickButton(page, 'Force Flash');
    assert.deepEqual((await waitForLine(page, 'Waiting for release\n', { after: before })).slice(0, 1), [`Validating selected firmware: ${firmware}`]);
    assert.deepEqual(await buttonsDisabled(page), [true, true, true]);
    await clickButton(page, 'Force Flash');
    await clickButton(page, 'Flash Firmware');

    // While the flash runs the rest of the workspace sends the tag nothing: the other screens say
    // that the flash runs instead of reading the tag, and neither a mode change nor the battery poll goes out.
    await truncate(transcript);
    await openConfigPage(page);
    await waitForShownText(page, 'A firmware update is running');
    const elsewhere = await page.evaluate(() => document.body.innerText);
    assert.doesNotMatch(elsewhere, /Config could not be read|Loading Config|The tag is not answering/);
    await clickButton(page, 'Flight');
    await page.waitForFunction(() => !document.querySelector('.mode-toggle [aria-busy="true"]'));
    const [data] = await page.$$('xpath/.//nav//a[normalize-space(.)="Data"]');
    await data.click();
    await page.waitForFunction(() => location.pathname === '/manage/data');
    await waitForShownText(page, 'A firmware update is running');
    assert.deepEqual(await transcriptLines(transcript), []);

    // The way back shows the running flash: its console and its buttons, still busy.
    await clickButton(page, 'Back to Update');
    await page.waitForFunction(() => location.pathname === '/manage/update' && document.querySelector('.terminal'));
    const shownAgain = await consoleTexts(page);
    assert.ok(shownAgain.includes('Waiting for release\n'), shownAgain.join('|'));
    assert.ok(shownAgain.includes(`Selected firmware file: ${firmware}`), shownAgain.join('|'));
    assert.deepEqual(await buttonsDisabled(page), [true, true, true]);
    await clickButton(page, 'Force Flash');

    // The flash ends while another screen is shown; Update then shows how it ended.
    await openConfigPage(page);
    await writeFile(join(tools.dir, 'release'), '');
    await waitFor(async () => !(await page.evaluate(() => document.body.innerText.includes('A firmware update is running'))), {
      what: 'the flash to end',
    });
    await openUpdatePage(page);
    const ended = await waitForLine(page, forcedSuccess, { after: before });
    assert.ok(ended.includes('DFU flashing completed successfully.'), ended.join('|'));
    assert.deepEqual(await buttonsDisabled(page), [false, false, false]);
    assert.deepEqual(await downloads(), [`-d 0483:df11 -a 0 -s 0x08000000 -D ${firmware}`]);
    // No second flow reached the host (it would refuse the flash).
    assert.ok(!ended.some((line) => line.includes('already in progress')), ended.join('\n'));
    assert.equal(ended.filter((line) => line.startsWith('Validating selected firmware')).length, 1, ended.join('\n'));
  });

  it('moves the progress bar as the tool redraws its progress row, before the row\'s line ends', async () => {
    await tools.configure({ FAKE_DFU_DOWNLOAD: 'redraw' });
    await rm(join(tools.dir, 'release'), { force: true });
    await chooseInDialog(firmware);
    await selectFile(page, `Selected firmware file: ${firmware}`);
    const before = (await consoleTexts(page)).length;
    await clickButton(page, 'Force Flash');
    const bar = () =>
      page.evaluate(() => ({
        text: document.querySelector('[role="status"][aria-label="Firmware update"]')?.textContent.trim(),
        value: document.querySelector('[role="progressbar"]')?.getAttribute('aria-valuenow'),
      }));
    await waitFor(async () => (await bar()).text === 'Download 25%', { what: 'the bar at 25 %' });
    assert.equal((await bar()).value, '25');
    // The tool has not ended the row's line yet: no console line holds it.
    assert.ok(!(await consoleTexts(page)).some((line) => line.includes('25%')));
    await writeFile(join(tools.dir, 'release'), '');
    await waitForLine(page, forcedSuccess, { after: before });
    assert.deepEqual(await bar(), { text: 'Download 100%', value: '100' });
  });

  // Each bad input ends as one clear console line, and the buttons come back.
  const badInputs = [
    // The host refuses them before any tool runs, with the texts both firmware commands share.
    { name: 'a directory', file: () => files, tool: {}, last: /^Failed to flash firmware: Firmware file is not a regular file: / },
    { name: 'an empty file', file: () => emptyFile, tool: {}, last: /^Failed to flash firmware: Firmware file is empty: / },
    { name: 'a 200 MB file', file: () => hugeFirmware, tool: {}, last: new RegExp(`^${forcedSuccess.replace(/[.]/g, '[.]')}$`) },
    {
      name: 'a tool that prints a megabyte',
      file: () => firmware,
      tool: { FAKE_DFU_DOWNLOAD: 'flood', FAKE_DFU_FLOOD_LINES: 6000 },
      last: new RegExp(`^${forcedSuccess.replace(/[.]/g, '[.]')}$`),
      lines: 18000,
    },
    {
      name: 'a tool that dies mid-download',
      file: () => firmware,
      tool: { FAKE_DFU_DOWNLOAD: 'success', FAKE_DFU_EXIT: 'signal' },
      last: /^Failed to flash firmware: dfu-util failed with status: terminated by signal 9$/,
    },
  ];
  for (const { name, file, tool, last, lines } of badInputs) {
    it(`ends ${name} with a clear console line`, async () => {
      await tools.configure(tool);
      await chooseInDialog(file());
      await selectFile(page, `Selected firmware file: ${file()}`);
      const before = (await consoleTexts(page)).length;
      await clickButton(page, 'Force Flash');

      // The page answers at once while the host works and the lines pour in.
      const started = Date.now();
      assert.equal(await page.evaluate(() => document.querySelectorAll('.firmware-update__actions button').length), 3);
      assert.ok(Date.now() - started < 2000, `the page took ${Date.now() - started} ms to answer`);

      // Reads only the newest line: the whole console can be a megabyte.
      const newest = () => page.evaluate(() => document.querySelector('.terminal > div:last-child')?.textContent ?? '');
      await waitFor(async () => last.test(await newest()), { timeout: 120000, interval: 250, what: `the last line for ${name}` });
      await waitFor(async () => (await buttonsDisabled(page)).every((disabled) => !disabled), { what: 'the buttons to come back' });
      const added = (await consoleTexts(page)).slice(before);
      if (lines) assert.ok(added.length > lines, `${added.length} lines shown`);
      assert.equal(added.filter((line) => last.test(line)).length, 1);
    });
  }
});
