// A loopback stand-in for the maker's web site: it answers the QR picture's
// path with whatever the test sets, and counts the requests.
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';

export interface SiteAnswer {
  status: number;
  type: string;
  body: Buffer;
}

export class SiteStub {
  answer: SiteAnswer = { status: 404, type: 'text/plain', body: Buffer.from('Not Found') };
  readonly requests: { path: string; cacheControl: string | undefined }[] = [];

  private constructor(private readonly server: Server) {}

  static async start(): Promise<SiteStub> {
    const server = createServer();
    const stub = new SiteStub(server);
    server.on('request', (request, response) => {
      stub.requests.push({
        path: request.url ?? '',
        cacheControl: request.headers['cache-control'],
      });
      const { status, type, body } = stub.answer;
      response.writeHead(status, { 'content-type': type, 'access-control-allow-origin': '*' });
      response.end(body);
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    return stub;
  }

  get url(): string {
    return `http://127.0.0.1:${(this.server.address() as AddressInfo).port}`;
  }

  stop(): Promise<void> {
    return new Promise((resolve) => this.server.close(() => resolve()));
  }
}
