// The donation dialog and the "Donate" buttons that open it.
export { DonateButton, type DonateButtonVariant } from './donate-button';
export { DesktopDonateProvider, useDesktopDonate } from './donate-context';
export {
  DONATION_PAGE_URL,
  DONATION_QR_PATH,
  DONATION_QR_STORAGE_KEY,
  DONATION_SITE_URL,
} from './donate-settings';
export {
  DONATION_QR_ALT,
  DonationDialog,
  type DonationDialogProps,
  type DonationView,
} from './donation-dialog';
export { DonationOptions } from './donation-options';
export {
  BUILT_IN_DONATION_QR,
  cachedDonationQr,
  initialDonationQr,
  loadDonationQr,
} from './donation-qr';
export { openDonationPage, OPENER_OPEN_URL } from './open-donation-page';
