// Runs inside a test's private network namespace (see netns-host.ts): starts
// the host there and makes some of the namespace's loopback ports reachable
// from outside. TCP ports do not cross network namespaces, Unix sockets on the
// file system do, so each port gets a socket "tcp-<port>.sock" in a shared
// folder whose connections are carried to 127.0.0.1:<port> in here.
//
// Usage: node netns-launcher.mjs <socket folder> <port>[,<port>…] <host binary>
// Ends when the host ends, with its exit code; SIGTERM and SIGINT are passed to
// the host so it can close its Chromium in order.
//
// Transpiled on its own before it runs, so it may import Node's modules only.
import { spawn } from 'node:child_process';
import { createConnection, createServer, type Server, type Socket } from 'node:net';
import { join } from 'node:path';

function splice(a: Socket, b: Socket): void {
  a.pipe(b);
  b.pipe(a);
  // pipe() passes each end on; an error on either side ends both at once.
  a.once('error', () => b.destroy());
  b.once('error', () => a.destroy());
}

const [socketDir, portList, binary] = process.argv.slice(2);
if (!socketDir || !portList || !binary) {
  process.stderr.write('usage: netns-launcher <socket folder> <ports> <host binary>\n');
  process.exit(2);
}

const relays: Server[] = portList.split(',').map((port) =>
  createServer((outside) => {
    splice(outside, createConnection({ host: '127.0.0.1', port: Number(port) }));
  }).listen(join(socketDir, `tcp-${port}.sock`)),
);

const host = spawn(binary, [], { stdio: 'inherit' });
for (const signal of ['SIGTERM', 'SIGINT'] as const) {
  process.on(signal, () => host.kill(signal));
}
host.on('exit', (code) => {
  for (const relay of relays) relay.close();
  // A host ended by a signal is a failure as far as the caller can tell.
  process.exit(code ?? 1);
});
host.on('error', (error) => {
  process.stderr.write(`could not start ${binary}: ${error.message}\n`);
  process.exit(1);
});
