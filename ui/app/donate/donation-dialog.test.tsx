// @vitest-environment jsdom
// The dialog as the operator meets it: the "Donate" button, the two ways to
// give, the QR view and its way back.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DonateButton } from './donate-button';
import { DesktopDonateProvider, useDesktopDonate } from './donate-context';
import { DONATION_PAGE_URL, DONATION_QR_STORAGE_KEY } from './donate-settings';
import { DONATION_QR_ALT, DonationDialog } from './donation-dialog';
import { BUILT_IN_DONATION_QR } from './donation-qr';

const FETCHED = 'data:image/jpeg;base64,/9j/4AAQ';

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete window.__QUARN_SHELL__;
});

const dialog = () => screen.queryByRole('dialog');
const heading = () => dialog()?.querySelector('h2')?.textContent;
const qrPicture = () => screen.getByAltText<HTMLImageElement>(DONATION_QR_ALT);

function openFromButton(variant?: 'top-bar' | 'sidebar') {
  render(
    <DesktopDonateProvider>
      <DonateButton variant={variant} />
    </DesktopDonateProvider>,
  );
  fireEvent.click(screen.getByRole('button', { name: 'Donate' }));
}

describe('Donate button', () => {
  it('opens the choice of two ways to give', () => {
    openFromButton();
    expect(heading()).toBe('Support Quarn');
    expect(
      screen.getByText(
        'Tips help us keep improving Quarn for live teams. Choose how you would like to give.',
      ),
    ).toBeTruthy();
    const options = screen.getByRole('group', { name: 'Donation options' });
    expect([...options.querySelectorAll('button')].map((button) => button.textContent)).toEqual([
      'GCash',
      'Buy Me a Coffee',
    ]);
  });

  it.each<['top-bar' | 'sidebar' | undefined, string]>([
    [undefined, 'top-bar'],
    ['sidebar', 'sidebar'],
  ])('with variant %s is drawn as the %s button', (variant, drawn) => {
    openFromButton(variant);
    const button = screen.getByRole('button', { name: 'Donate', hidden: true });
    expect(button.getAttribute('data-donate-variant')).toBe(drawn);
    expect(button.classList.contains('w-full')).toBe(drawn === 'sidebar');
  });

  it.each([
    ['output', false],
    ['confidence', false],
    ['main', true],
  ])('in the %s window is shown: %s', (label, shown) => {
    window.__QUARN_SHELL__ = { label, secret: 'ab'.repeat(32), bridge: 'http://localhost:1' };
    render(
      <DesktopDonateProvider>
        <DonateButton />
        <DonateButton variant="sidebar" />
      </DesktopDonateProvider>,
    );
    expect(screen.queryAllByRole('button', { name: 'Donate' })).toHaveLength(shown ? 2 : 0);
  });

  it('needs the provider above it', () => {
    function Orphan() {
      useDesktopDonate();
      return null;
    }
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Orphan />)).toThrow(
      'useDesktopDonate must be used within DesktopDonateProvider',
    );
  });
});

describe('the GCash view', () => {
  it('shows the QR picture with Back focused; Escape steps back, then closes', () => {
    openFromButton();
    fireEvent.click(screen.getByRole('button', { name: 'GCash' }));
    expect(heading()).toBe('GCash');
    expect(
      screen.getByText('Scan the code with GCash or any Philippine bank or e-wallet app.'),
    ).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Back' }));
    expect(qrPicture()).toBeTruthy();

    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(heading()).toBe('Support Quarn');
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(dialog()).toBeNull();
  });

  it('opens at the choice again after closing in the GCash view', () => {
    openFromButton();
    fireEvent.click(screen.getByRole('button', { name: 'GCash' }));
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(dialog()).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Donate' }));
    expect(heading()).toBe('Support Quarn');
  });

  it('Back returns to the choice', () => {
    openFromButton();
    fireEvent.click(screen.getByRole('button', { name: 'GCash' }));
    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
    expect(heading()).toBe('Support Quarn');
  });
});

describe('the QR picture', () => {
  function deferredLoads() {
    const pending: ((source: string) => void)[] = [];
    const loadQr = () => new Promise<string>((resolve) => pending.push(resolve));
    return { pending, loadQr };
  }

  it('starts as the stored picture, else the built-in one, then shows the fetched one', async () => {
    const { pending, loadQr } = deferredLoads();
    const { rerender } = render(<DonationDialog open onOpenChange={() => {}} loadQr={loadQr} />);
    fireEvent.click(screen.getByRole('button', { name: 'GCash' }));
    expect(qrPicture().getAttribute('src')).toBe(BUILT_IN_DONATION_QR);
    await act(() => {
      pending[0]!(FETCHED);
      return Promise.resolve();
    });
    expect(qrPicture().getAttribute('src')).toBe(FETCHED);

    // The next opening of the view starts from what was stored.
    localStorage.setItem(DONATION_QR_STORAGE_KEY, FETCHED);
    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
    rerender(<DonationDialog open onOpenChange={() => {}} loadQr={loadQr} />);
    fireEvent.click(screen.getByRole('button', { name: 'GCash' }));
    expect(qrPicture().getAttribute('src')).toBe(FETCHED);
    expect(pending).toHaveLength(2);
  });

  it('drops a picture that arrives after the view was left', async () => {
    const { pending, loadQr } = deferredLoads();
    render(<DonationDialog open onOpenChange={() => {}} loadQr={loadQr} />);
    fireEvent.click(screen.getByRole('button', { name: 'GCash' }));
    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
    await act(() => {
      pending[0]!(FETCHED);
      return Promise.resolve();
    });
    fireEvent.click(screen.getByRole('button', { name: 'GCash' }));
    expect(qrPicture().getAttribute('src')).toBe(BUILT_IN_DONATION_QR);
  });
});

describe('Buy Me a Coffee', () => {
  it('opens the donation page in a new tab outside the desktop shell and stays open', async () => {
    const opened = vi.spyOn(window, 'open').mockImplementation(() => null);
    openFromButton();
    fireEvent.click(screen.getByRole('button', { name: 'Buy Me a Coffee' }));
    await act(() => Promise.resolve());
    expect(opened).toHaveBeenCalledWith(DONATION_PAGE_URL, '_blank', 'noopener,noreferrer');
    expect(heading()).toBe('Support Quarn');
  });

  it('keeps the dialog as it is when the page cannot be opened', async () => {
    const openPage = vi.fn(() => Promise.reject(new Error('no browser')));
    render(<DonationDialog open onOpenChange={() => {}} openPage={openPage} />);
    fireEvent.click(screen.getByRole('button', { name: 'Buy Me a Coffee' }));
    await act(() => Promise.resolve());
    expect(openPage).toHaveBeenCalledTimes(1);
    expect(heading()).toBe('Support Quarn');
  });
});
