import { writeFile } from 'node:fs/promises';

// Picks `file` in the app's open-file dialog, as a user would: the app answers the dialog from
// `answerFile` (its --answer-file-dialog switch). Only files picked so reach the firmware tools.
export async function chooseInFileDialog(page, answerFile, file) {
  await writeFile(answerFile, file);
  return page.evaluate(() => window.corvane.openFileDialog({ filters: [{ name: 'Firmware Files', extensions: ['bin'] }] }));
}
