// @vitest-environment jsdom
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { DONATION_QR_STORAGE_KEY } from './donate-settings';
import { BUILT_IN_DONATION_QR, initialDonationQr, loadDonationQr } from './donation-qr';
import { SiteStub } from './testing/site-stub';

// The first bytes of a JPEG file are enough for a picture the site sends.
const JPEG = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0xff, 0xd9]);
const JPEG_DATA_URL = `data:image/jpeg;base64,${JPEG.toString('base64')}`;
const EARLIER = 'data:image/png;base64,iVBORw0KGgo=';

let site: SiteStub;

beforeAll(async () => {
  site = await SiteStub.start();
});
afterAll(() => site.stop());
beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('loadDonationQr', () => {
  it('fetches the picture past the HTTP cache and keeps it for offline use', async () => {
    site.answer = { status: 200, type: 'image/jpeg', body: JPEG };
    expect(await loadDonationQr(site.url)).toBe(JPEG_DATA_URL);
    expect(localStorage.getItem(DONATION_QR_STORAGE_KEY)).toBe(JPEG_DATA_URL);
    expect(site.requests.at(-1)).toEqual({
      path: '/brand/donate-qr.jpg',
      cacheControl: 'no-cache',
    });
  });

  it('answers the picture even when it cannot be stored', async () => {
    site.answer = { status: 200, type: 'image/png; charset=binary', body: JPEG };
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(await loadDonationQr(site.url)).toBe(`data:image/png;base64,${JPEG.toString('base64')}`);
  });

  it.each<[string, () => string]>([
    [
      'a failed status',
      () => ((site.answer = { status: 503, type: 'image/jpeg', body: JPEG }), site.url),
    ],
    [
      'an answer that is not a picture',
      () => (
        (site.answer = { status: 200, type: 'text/html', body: Buffer.from('<p>hi</p>') }),
        site.url
      ),
    ],
    // Nothing listens on port 9 of loopback: the machine is as good as offline.
    ['no network', () => 'http://127.0.0.1:9'],
  ])('after %s keeps the stored picture, else the built-in one', async (_, siteUrl) => {
    expect(await loadDonationQr(siteUrl())).toBe(BUILT_IN_DONATION_QR);
    localStorage.setItem(DONATION_QR_STORAGE_KEY, EARLIER);
    expect(await loadDonationQr(siteUrl())).toBe(EARLIER);
    expect(localStorage.getItem(DONATION_QR_STORAGE_KEY)).toBe(EARLIER);
  });

  it('shows the built-in picture when what is stored is no picture', () => {
    expect(initialDonationQr()).toBe(BUILT_IN_DONATION_QR);
    localStorage.setItem(DONATION_QR_STORAGE_KEY, 'javascript:alert(1)');
    expect(initialDonationQr()).toBe(BUILT_IN_DONATION_QR);
    localStorage.setItem(DONATION_QR_STORAGE_KEY, EARLIER);
    expect(initialDonationQr()).toBe(EARLIER);
    expect(BUILT_IN_DONATION_QR).toMatch(/donate-qr.*\.jpg$/);
  });
});
