// "Add media": a picture or a video chosen in the page's own file input
// becomes a media item (the host copies the bytes, then the library gets its
// row). A PowerPoint file goes to the presentation import when the caller
// gives one; without it such files are not offered.
import { UploadIcon } from 'lucide-react';
import { useCallback, useEffect, useImperativeHandle, useRef, useState, type Ref } from 'react';
import { useRepositories } from '../repositories';
import { Button, FilePicker } from '../../core/kit';
import type { MediaRepository } from './media-repository';
import { importFileBytes, type ImportBytesCall } from './import/import-bytes';
import { mediaRowFromImport, type MediaItem } from './media-model';

export const MEDIA_FILE_ACCEPT = 'image/jpeg,image/png,image/webp,image/gif,video/mp4,video/webm';
export const PPTX_MIME =
  'application/vnd.openxmlformats-officedocument.presentationml.presentation';
export const PPTX_ACCEPT = `.pptx,${PPTX_MIME}`;
export const NOT_MEDIA_MESSAGE = 'Use a picture (JPEG, PNG, WebP or GIF) or a video (MP4 or WebM).';
export const UPLOAD_MEDIA_FALLBACK = 'Unable to upload media';

export function isPptxFile(file: Pick<File, 'name' | 'type'>): boolean {
  return file.name.toLowerCase().endsWith('.pptx') || file.type === PPTX_MIME;
}

/** What the presentation import answers: the new deck and how it was cut. */
export interface PresentationImport {
  deck: MediaItem;
  slideCount: number;
  /** The file had more slides than a deck holds, or some were clipped. */
  capped: boolean;
}

export interface AddMediaControl {
  open(): void;
  upload(file: File): void;
}

export interface AddMediaButtonProps {
  workspaceId?: string;
  disabled?: boolean;
  onCreated: (item: MediaItem) => void;
  hideButton?: boolean;
  controlRef?: Ref<AddMediaControl>;
  onPendingChange?: (pending: boolean) => void;
  /** The PowerPoint import; .pptx files are offered only when it is given. */
  importPresentation?: (file: File) => Promise<PresentationImport>;
  /** The host call; tests hand in another. */
  importBytes?: ImportBytesCall;
}

function failureText(thrown: unknown): string {
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  if (typeof thrown === 'string' && thrown !== '') return thrown;
  return UPLOAD_MEDIA_FALLBACK;
}

/** One picture or video: host copy first, then the library row. */
export async function uploadMediaFile(
  media: Pick<MediaRepository, 'create'>,
  file: File,
  importBytes?: ImportBytesCall,
): Promise<MediaItem> {
  const imported = await importFileBytes(
    file,
    { kinds: ['image', 'video'], wrongKindMessage: NOT_MEDIA_MESSAGE },
    importBytes,
  );
  return media.create(mediaRowFromImport(imported));
}

function presentationLine(result: PresentationImport): string {
  const count = `${result.slideCount} ${result.slideCount === 1 ? 'slide' : 'slides'}`;
  return `“${result.deck.title}” added to Slides (${count}${result.capped ? ', capped at 40' : ''}).`;
}

export function AddMediaButton({
  disabled = false,
  onCreated,
  hideButton = false,
  controlRef,
  onPendingChange,
  importPresentation,
  importBytes,
}: AddMediaButtonProps) {
  const { media } = useRepositories();
  const input = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [deckLine, setDeckLine] = useState<{ text: string; deckId: string } | null>(null);
  const shown = useRef(true);
  const busyRef = useRef(false);

  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  const setPending = useCallback(
    (pending: boolean) => {
      busyRef.current = pending;
      if (shown.current) setBusy(pending);
      onPendingChange?.(pending);
    },
    [onPendingChange],
  );

  const upload = useCallback(
    (file: File) => {
      if (disabled || busyRef.current) return;
      setError('');
      setDeckLine(null);
      setPending(true);
      const work = async () => {
        if (isPptxFile(file) && importPresentation !== undefined) {
          const result = await importPresentation(file);
          if (!shown.current) return;
          onCreated(result.deck);
          setDeckLine({ text: presentationLine(result), deckId: result.deck.id });
          return;
        }
        const item = await uploadMediaFile(media, file, importBytes);
        if (shown.current) onCreated(item);
      };
      work()
        .catch((thrown: unknown) => {
          if (shown.current) setError(failureText(thrown));
        })
        .finally(() => setPending(false));
    },
    [disabled, importPresentation, importBytes, media, onCreated, setPending],
  );

  useImperativeHandle(
    controlRef,
    () => ({
      open: () => {
        if (!disabled && !busyRef.current) input.current?.click();
      },
      upload,
    }),
    [disabled, upload],
  );

  const accept =
    importPresentation !== undefined ? `${MEDIA_FILE_ACCEPT},${PPTX_ACCEPT}` : MEDIA_FILE_ACCEPT;

  return (
    <div className="flex flex-col gap-2" data-slot="add-media">
      <FilePicker
        ref={input}
        accept={accept}
        data-testid="add-media-input"
        aria-label="Media file"
        onFile={upload}
      />
      {!hideButton && (
        <Button
          variant="outline"
          pending={busy}
          disabled={disabled}
          onClick={() => input.current?.click()}
        >
          <UploadIcon aria-hidden />
          Add media
        </Button>
      )}
      {deckLine !== null && (
        <p role="status" className="text-sm">
          {deckLine.text}{' '}
          <a className="underline" href={`#/app/slides/${encodeURIComponent(deckLine.deckId)}`}>
            Open in Slides
          </a>
        </p>
      )}
      {error !== '' && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}
