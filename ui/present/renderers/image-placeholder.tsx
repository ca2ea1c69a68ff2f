import { ImageOff } from 'lucide-react';

/** What a stage shows where an image has no source: a crossed-out picture. */
export function ImagePlaceholder() {
  return (
    <div data-slot="image-placeholder" className="quarn-image-placeholder">
      <ImageOff aria-hidden strokeWidth={1.5} />
    </div>
  );
}
