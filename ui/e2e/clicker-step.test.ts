// A phone's Next, Previous and blackout reach the operator window as app
// events. The real host runs inside a private network namespace (loopback
// only: the clicker binds 127.0.0.1:17890 and nothing leaves the machine), the
// operator window starts the clicker as the settings screen does, and the
// phone speaks HTTP to it with the very requests the phone page makes.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHostInNetns, type InsideReply, type NamespacedHost } from './netns-host';
import { inPage, until } from './shell';

const CLICKER_PORT = 17890;

interface ClickerStatus {
  running: boolean;
  port: number | null;
  pairing_code: string | null;
  lan_url: string | null;
  lan_base_url: string | null;
  present_token: string | null;
}

interface Heard {
  step: unknown[];
  blackout: unknown[];
}

// A phone's browser on the page it opened at lan_url: its requests carry that
// page's Host and Origin, and go to the page's own path plus "/pair", "/step"
// and "/blackout".
class Phone {
  readonly origin: string;
  readonly pagePath: string;
  private readonly hostHeader: string;

  constructor(
    private readonly host: NamespacedHost,
    lanUrl: string,
  ) {
    const url = new URL(lanUrl);
    this.origin = url.origin;
    this.hostHeader = url.host;
    this.pagePath = url.pathname;
  }

  open(): Promise<InsideReply> {
    return this.host.requestInside(CLICKER_PORT, 'GET', this.pagePath, { Host: this.hostHeader });
  }

  post(
    route: string,
    body: unknown,
    headers: Record<string, string> = {},
    pagePath = this.pagePath,
  ): Promise<InsideReply> {
    const text = JSON.stringify(body);
    return this.host.requestInside(
      CLICKER_PORT,
      'POST',
      pagePath + route,
      {
        Host: this.hostHeader,
        Origin: this.origin,
        'Content-Type': 'application/json',
        'Content-Length': String(Buffer.byteLength(text)),
        ...headers,
      },
      text,
    );
  }

  async pair(code: string): Promise<string> {
    const reply = await this.post('/pair', { pairing_code: code });
    if (reply.status !== 200) throw new Error(`pairing answered ${reply.status} ${reply.body}`);
    const token = (JSON.parse(reply.body) as { device_token: unknown }).device_token;
    if (typeof token !== 'string' || !/^[0-9a-f]{32}$/.test(token)) {
      throw new Error(`pairing answered no device token: ${reply.body}`);
    }
    return token;
  }

  step(direction: number, deviceToken: string): Promise<InsideReply> {
    return this.post('/step', { direction }, { 'X-Quarn-Device-Token': deviceToken });
  }

  blackout(on: boolean, deviceToken: string): Promise<InsideReply> {
    return this.post('/blackout', { blackout: on }, { 'X-Quarn-Device-Token': deviceToken });
  }
}

// The host with the clicker started from the operator window and one paired phone.
interface Session {
  host: NamespacedHost;
  status: ClickerStatus;
  phone: Phone;
  deviceToken: string;
}

async function startSession(): Promise<Session> {
  const host = await startHostInNetns({ insidePorts: [CLICKER_PORT] });
  try {
    await until(host.mainPage, 'window.__QUARN_SHELL__ !== undefined');
    // Listening through the page's own shell client, as the run deck does,
    // before any phone can step.
    await inPage(
      host.mainPage,
      `window.__heardFromClicker = { step: [], blackout: [] };
       await shell.listen('lan-clicker-step', (e) => window.__heardFromClicker.step.push(e.payload));
       await shell.listen('lan-clicker-blackout', (e) => window.__heardFromClicker.blackout.push(e.payload));`,
    );
    const status = await inPage<ClickerStatus>(
      host.mainPage,
      `return shell.invoke('start_clicker_server', { deckOwned: false });`,
    );
    const phone = new Phone(host, status.lan_url ?? 'http://invalid/');
    const opened = await phone.open();
    if (opened.status !== 200) throw new Error(`the clicker page answered ${opened.status}`);
    const deviceToken = await phone.pair(status.pairing_code ?? '');
    return { host, status, phone, deviceToken };
  } catch (error) {
    await host.stop();
    throw error;
  }
}

function heard(host: NamespacedHost): Promise<Heard> {
  return host.mainPage.evaluate<Heard>('structuredClone(window.__heardFromClicker)');
}

describe('the LAN clicker and the operator window', () => {
  // Awaited by every test rather than by beforeAll, so a host that cannot
  // start (no user namespaces, say) fails each test instead of skipping it.
  let ready: Promise<Session>;
  beforeAll(() => {
    ready = startSession();
    ready.catch(() => {});
  });

  afterAll(async () => {
    const session = await ready.catch(() => null);
    if (!session) return;
    await inPage(
      session.host.mainPage,
      `return shell.invoke('stop_clicker_server', { deckOnly: false });`,
    ).catch(() => {});
    await session.host.stop();
  });

  it('binds the loopback address, the only one the namespace has', async () => {
    const { status } = await ready;
    expect(status).toMatchObject({
      running: true,
      port: CLICKER_PORT,
      lan_base_url: `http://127.0.0.1:${CLICKER_PORT}`,
    });
    expect(status.lan_url).toMatch(/^http:\/\/127\.0\.0\.1:17890\/c\/[0-9a-f]{32}$/);
  });

  it('answers the status to the page with its keys in their fixed order', async () => {
    const { host, status } = await ready;
    const order = ['running', 'port', 'pairing_code', 'lan_url', 'lan_base_url', 'present_token'];
    expect(Object.keys(status)).toEqual(order);
    const again = await inPage<ClickerStatus>(
      host.mainPage,
      `return shell.invoke('clicker_server_status');`,
    );
    expect(Object.keys(again)).toEqual(order);
  });

  it('hands a paired step and a blackout to the page as lan-clicker-step and lan-clicker-blackout', async () => {
    const { host, phone, deviceToken } = await ready;
    const before = await heard(host);

    expect((await phone.step(1, deviceToken)).status).toBe(200);
    await until(host.mainPage, `window.__heardFromClicker.step.length > ${before.step.length}`);
    expect(await heard(host)).toEqual({ step: [...before.step, 1], blackout: before.blackout });

    expect((await phone.blackout(true, deviceToken)).status).toBe(200);
    await until(
      host.mainPage,
      `window.__heardFromClicker.blackout.length > ${before.blackout.length}`,
    );
    expect(await heard(host)).toEqual({
      step: [...before.step, 1],
      blackout: [...before.blackout, true],
    });
  });

  it('emits nothing for a phone request the clicker refuses', async () => {
    const { host, phone, deviceToken } = await ready;
    const before = await heard(host);
    const otherLink = phone.pagePath.replace(/[0-9a-f]{32}$/, '0'.repeat(32));
    const cases: { what: string; send: () => Promise<InsideReply>; status: number }[] = [
      {
        what: 'step without a device token',
        send: () => phone.post('/step', { direction: 1 }),
        status: 403,
      },
      {
        what: 'step with an empty device token',
        send: () => phone.post('/step', { direction: 1 }, { 'X-Quarn-Device-Token': '' }),
        status: 403,
      },
      {
        what: 'step with an unknown device token',
        send: () => phone.step(1, 'f'.repeat(32)),
        status: 403,
      },
      {
        what: 'step with the paired device token but its last digit changed',
        send: () =>
          phone.step(1, deviceToken.slice(0, -1) + (deviceToken.endsWith('0') ? '1' : '0')),
        status: 403,
      },
      {
        what: 'step on another link with a paired device token',
        send: () =>
          phone.post('/step', { direction: 1 }, { 'X-Quarn-Device-Token': deviceToken }, otherLink),
        status: 404,
      },
      {
        what: 'step from a page of another origin',
        send: () =>
          phone.post(
            '/step',
            { direction: 1 },
            { 'X-Quarn-Device-Token': deviceToken, Origin: 'http://evil.test' },
          ),
        status: 403,
      },
      {
        what: 'blackout without a device token',
        send: () => phone.post('/blackout', { blackout: true }),
        status: 403,
      },
    ];
    for (const { what, send, status: expected } of cases) {
      expect((await send()).status, what).toBe(expected);
    }

    // The host sends a page its events in order over one connection, so once
    // this accepted step has arrived any event of the refused ones would have too.
    expect((await phone.step(-1, deviceToken)).status).toBe(200);
    await until(host.mainPage, `window.__heardFromClicker.step.length > ${before.step.length}`);
    expect(await heard(host)).toEqual({ step: [...before.step, -1], blackout: before.blackout });
  });
});
