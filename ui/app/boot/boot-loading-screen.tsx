export const BOOT_LOADING_LABEL = 'Loading Quarn…';

export function BootLoadingScreen({ label = BOOT_LOADING_LABEL }: { label?: string }) {
  return (
    <div className="flex min-h-full w-full flex-col items-center justify-center gap-6 bg-[#0a0a0a] p-6 text-[#fafafa]">
      <p className="font-display text-2xl font-semibold">{label}</p>
      <div
        role="status"
        aria-label="Loading"
        className="size-8 animate-spin rounded-full border-2 border-white/15 border-t-[#1ed760] motion-reduce:animate-[spin_3s_linear_infinite]"
      />
    </div>
  );
}
