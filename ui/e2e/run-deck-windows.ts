// The run deck's windows as a person opens them, for browser tests and benchmarks against
// a host inside a private network namespace: the audience output from the deck's toolbar,
// and a phone paired on the LAN clicker that speaks HTTP with the very requests the phone
// page makes.
import type { Browser, Page } from 'playwright-core';
import { pageEndingWith } from './harness';
import type { InsideReply, NamespacedHost } from './netns-host';
import { inPage, until } from './shell';

export const CLICKER_PORT = 17890;

/** Opens the audience output from the deck's "Share and output" toolbar and answers it. */
export async function openAudienceWindow(deck: Page, browser: Browser): Promise<Page> {
  await deck
    .getByRole('toolbar', { name: 'Share and output' })
    .getByRole('button', { name: 'Audience output' })
    .click();
  const deadline = Date.now() + 30_000;
  for (;;) {
    const output = pageEndingWith(browser, '/output-desktop.html');
    if (output !== null) return output;
    if (Date.now() > deadline) throw new Error('the audience output window never opened');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export interface PairedPhone {
  /** One POST to the phone page's path plus `route`, with the device token when given. */
  post: (route: string, body: unknown, token?: string) => Promise<InsideReply>;
  token: string;
}

/** Turns network sharing on from the deck's toolbar and pairs one phone. */
export async function pairPhone(deck: Page, host: NamespacedHost): Promise<PairedPhone> {
  await deck
    .getByRole('toolbar', { name: 'Share and output' })
    .getByRole('button', { name: 'Share network' })
    .click();
  await until(deck, `document.querySelector('[aria-label="Sharing on"]') !== null`);
  const status = await inPage<{ lan_url: string; pairing_code: string }>(
    deck,
    `return shell.invoke('clicker_server_status');`,
  );
  const url = new URL(status.lan_url);
  const post = (route: string, body: unknown, token?: string): Promise<InsideReply> => {
    const text = JSON.stringify(body);
    return host.requestInside(
      CLICKER_PORT,
      'POST',
      url.pathname + route,
      {
        Host: url.host,
        Origin: url.origin,
        'Content-Type': 'application/json',
        'Content-Length': String(Buffer.byteLength(text)),
        ...(token === undefined ? {} : { 'X-Quarn-Device-Token': token }),
      },
      text,
    );
  };
  const paired = await post('/pair', { pairing_code: status.pairing_code });
  if (paired.status !== 200) throw new Error(`pairing answered ${paired.status} ${paired.body}`);
  return { post, token: (JSON.parse(paired.body) as { device_token: string }).device_token };
}
