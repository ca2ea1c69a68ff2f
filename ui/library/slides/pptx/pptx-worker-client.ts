// Reads a PowerPoint file in a worker of its own: the file's bytes are
// transferred (not copied) and the slides come back with their pictures as
// blobs. One worker per import, ended when it answers.
import { PPTX_MAX_BYTES, PPTX_TOO_LARGE, type PptxDeckImport } from './pptx-model';

export interface PptxWorkerRequest {
  bytes: ArrayBuffer;
  name: string;
}

export type PptxWorkerAnswer = { ok: true; deck: PptxDeckImport } | { ok: false; message: string };

export async function readPptxInWorker(file: Blob & { name: string }): Promise<PptxDeckImport> {
  // Refused before the bytes are read at all.
  if (file.size > PPTX_MAX_BYTES) throw new Error(PPTX_TOO_LARGE);
  const bytes = await file.arrayBuffer();
  const worker = new Worker(new URL('./pptx-worker.ts', import.meta.url), {
    type: 'module',
    name: 'pptx-reader',
  });
  try {
    return await new Promise<PptxDeckImport>((resolve, reject) => {
      worker.onmessage = (event: MessageEvent<PptxWorkerAnswer>) => {
        if (event.data.ok) resolve(event.data.deck);
        else reject(new Error(event.data.message));
      };
      // A worker that fails to load or dies answers with an error event, never silence.
      worker.onerror = (event) => {
        event.preventDefault();
        reject(new Error(event.message || 'Unable to import slides'));
      };
      worker.postMessage({ bytes, name: file.name } satisfies PptxWorkerRequest, [bytes]);
    });
  } finally {
    worker.terminate();
  }
}
