// The PowerPoint reader as a module worker: unzipping and reading a large
// file take long enough to hold the operator window (and a run deck open in
// it), so they run here, on the bytes the window transfers.
import { readPptxBytes } from './pptx-reader';
import type { PptxWorkerAnswer, PptxWorkerRequest } from './pptx-worker-client';

const scope = globalThis as unknown as {
  onmessage: ((event: MessageEvent<PptxWorkerRequest>) => void) | null;
  postMessage(answer: PptxWorkerAnswer): void;
};

scope.onmessage = (event) => {
  const { bytes, name } = event.data;
  readPptxBytes(new Uint8Array(bytes), name).then(
    (deck) => scope.postMessage({ ok: true, deck }),
    (thrown: unknown) =>
      scope.postMessage({
        ok: false,
        message: thrown instanceof Error ? thrown.message : String(thrown),
      }),
  );
};
