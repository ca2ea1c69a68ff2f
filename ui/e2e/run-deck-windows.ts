// A phone paired on the LAN clicker of a host inside a private network namespace, for
// browser tests and benchmarks: it speaks HTTP with the very requests the phone page makes.
import type { Page } from 'playwright-core';
import type { InsideReply, NamespacedHost } from './netns-host';
import { inPage, until } from './shell';

export const CLICKER_PORT = 17890;

export interface PairedPhone {
  /** One POST to the phone page's path plus `route`, with the device token when given. */
  post: (route: string, body: unknown, token?: string) => Promise<InsideReply>;
  /** The same request as `post`, sent to the server's own `path` instead. */
  postTo: (path: string, body: unknown, token?: string) => Promise<InsideReply>;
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
  const postTo = (path: string, body: unknown, token?: string): Promise<InsideReply> => {
    const text = JSON.stringify(body);
    return host.requestInside(
      CLICKER_PORT,
      'POST',
      path,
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
  const post = (route: string, body: unknown, token?: string) =>
    postTo(url.pathname + route, body, token);
  const paired = await post('/pair', { pairing_code: status.pairing_code });
  if (paired.status !== 200) throw new Error(`pairing answered ${paired.status} ${paired.body}`);
  return {
    post,
    postTo,
    token: (JSON.parse(paired.body) as { device_token: string }).device_token,
  };
}
