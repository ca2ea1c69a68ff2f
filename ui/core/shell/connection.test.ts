// @vitest-environment jsdom
// The welcome wait on a socket whose handshake never finishes.
import { createServer, type Server, type Socket } from 'node:net';
import { afterEach, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeConnection } from './connection';

let silent: Server | null = null;
const held: Socket[] = [];

afterEach(async () => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  for (const socket of held) socket.destroy();
  await new Promise<void>((done) => (silent ? silent.close(() => done()) : done()));
});

it('gives up on a bridge that never finishes the handshake, without an uncaught error', async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  // Accepts the connection and never answers the upgrade, so the socket stays connecting.
  silent = createServer((socket) => held.push(socket));
  await new Promise<void>((done) => silent!.listen(0, '127.0.0.1', done));
  const address = silent.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  const uncaught: unknown[] = [];
  const record = (error: unknown) => uncaught.push(error);
  process.on('uncaughtException', record);
  try {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const closed = vi.fn();
    const connection = new BridgeConnection(
      { label: 'main', secret: 's', bridge: `ws://127.0.0.1:${port}/` },
      { onEvent: () => {}, onClosed: closed },
    );
    await vi.waitFor(() => expect(held.length).toBe(1), { timeout: 5000 });
    vi.advanceTimersByTime(10_000);
    vi.useRealTimers();
    await expect(connection.ready).rejects.toBeDefined();
    await vi.waitFor(() => expect(closed).toHaveBeenCalled());
    await new Promise((done) => setTimeout(done, 50));
    expect(uncaught).toEqual([]);
  } finally {
    process.off('uncaughtException', record);
  }
});
