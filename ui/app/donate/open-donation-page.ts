// The one way the program sends the operator to the donation service.
import { invoke, isDesktopShell } from '../../core/shell';
import { DONATION_PAGE_URL } from './donate-settings';

export const OPENER_OPEN_URL = 'plugin:opener|open_url';

/** Opens the donation page in the default browser (a new tab outside the desktop shell). */
export async function openDonationPage(url: string = DONATION_PAGE_URL): Promise<void> {
  if (isDesktopShell()) {
    await invoke(OPENER_OPEN_URL, { url });
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}
