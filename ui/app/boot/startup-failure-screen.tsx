import type { StartupFailure } from './startup-failure';

export function StartupFailureScreen({ failure }: { failure: StartupFailure }) {
  return (
    <div className="flex min-h-full w-full flex-col items-center justify-center gap-4 bg-[#0a0a0a] p-6 text-[#fafafa]">
      <h1 className="text-3xl font-semibold">{failure.title}</h1>
      <p className="max-w-xl text-center text-white/80">{failure.message}</p>
      {failure.detail !== undefined && (
        <details className="w-full max-w-3xl rounded-lg border border-white/15 bg-[#121212] p-3 text-sm">
          <summary className="cursor-pointer select-none">Technical details</summary>
          <pre className="mt-2 font-mono text-xs break-words whitespace-pre-wrap text-white/80">
            {failure.detail}
          </pre>
        </details>
      )}
    </div>
  );
}
