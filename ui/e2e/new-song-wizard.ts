// The new-song wizard as a person fills it in the real host: a title looked
// up, "Add song manually" (offline the lookup finds nothing), then the lyrics.
import type { Locator } from 'playwright-core';

export async function typeInNewSong(wizard: Locator, title: string, lyrics: string): Promise<void> {
  await wizard.getByRole('combobox', { name: 'Search songs' }).fill(title);
  await wizard.getByRole('button', { name: 'Search' }).click();
  await wizard
    .getByRole('button', { name: 'Add song manually' })
    .first()
    .click({ timeout: 30_000 });
  await wizard.getByRole('button', { name: 'Continue' }).click();
  await wizard.getByLabel('Lyrics').fill(lyrics);
}
