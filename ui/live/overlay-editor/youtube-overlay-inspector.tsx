// The YouTube item's link and playback switches. The link is resolved by the
// window's own server function, which reads ids out of every accepted form.
import { useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { getRepositories } from '../repositories';
import { Button, Input, Label, Switch } from '../../core/kit';
import {
  createOverlayFunctions,
  isYouTubeVideoId,
  YOUTUBE_START_LIMIT_SEC,
  type YouTubeOverlay,
} from '../overlays';

export type ResolveYouTubeLink = (url: string) => Promise<{ videoId: string | null }>;

export interface YouTubeOverlayInspectorProps {
  item: YouTubeOverlay;
  onPatch: (fields: Partial<YouTubeOverlay>) => void;
  /** Stands in for the window's resolveYouTubeLinkFn. */
  resolveLink?: ResolveYouTubeLink;
}

/** A whole number of seconds within the player's limit; anything else starts at 0. */
export function parseStartSeconds(text: string): number {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return 0;
  return Math.min(YOUTUBE_START_LIMIT_SEC, Number(trimmed));
}

function errorText(error: unknown): string {
  if (typeof error === 'string' && error !== '') return error;
  if (error instanceof Error && error.message !== '') return error.message;
  return 'Invalid URL';
}

function SwitchRow({
  label,
  checked,
  onChange,
}: {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <label className="flex items-center justify-between gap-2 text-sm">
      <span>{label}</span>
      <Switch checked={checked} onCheckedChange={onChange} aria-label={label} />
    </label>
  );
}

export function YouTubeOverlayInspector({
  item,
  onPatch,
  resolveLink,
}: YouTubeOverlayInspectorProps) {
  const resolve = useMemo<ResolveYouTubeLink>(
    () =>
      resolveLink ??
      ((url) =>
        createOverlayFunctions({ repositories: getRepositories() }).resolveYouTubeLinkFn({ url })),
    [resolveLink],
  );
  const [link, setLink] = useState('');
  const [message, setMessage] = useState('');
  const [startText, setStartText] = useState(String(item.start));
  const field = useRef<HTMLInputElement>(null);
  const hasVideo = isYouTubeVideoId(item.videoId);

  useEffect(() => {
    if (!hasVideo) field.current?.focus();
  }, [hasVideo, item.id]);

  const use = async (event?: FormEvent) => {
    event?.preventDefault();
    if (link.trim() === '') {
      setMessage('Paste a YouTube link');
      return;
    }
    setMessage('');
    try {
      const { videoId } = await resolve(link);
      if (videoId === null) return;
      onPatch({ videoId });
      setLink('');
    } catch (error) {
      setMessage(errorText(error));
    }
  };

  const linkId = `overlay-youtube-link-${item.id}`;
  const startId = `overlay-youtube-start-${item.id}`;
  return (
    <div data-slot="youtube-overlay-inspector" className="grid gap-3">
      <form className="grid gap-1" onSubmit={(event) => void use(event)}>
        <Label htmlFor={linkId}>YouTube link</Label>
        <div className="flex gap-2">
          <Input
            id={linkId}
            ref={field}
            value={link}
            onChange={(event) => setLink(event.target.value)}
          />
          <Button type="submit" size="sm">
            Use
          </Button>
        </div>
        {message ? (
          <span role="alert" className="text-xs text-destructive">
            {message}
          </span>
        ) : null}
        <span className="text-xs text-muted-foreground">
          {hasVideo ? `Video ID · ${item.videoId}` : 'No video yet'}
        </span>
      </form>
      <div className="grid gap-1">
        <Label htmlFor={startId}>Start at (seconds)</Label>
        <Input
          id={startId}
          inputMode="numeric"
          value={startText}
          onChange={(event) => {
            setStartText(event.target.value);
            onPatch({ start: parseStartSeconds(event.target.value) });
          }}
          onBlur={() => setStartText(String(parseStartSeconds(startText)))}
        />
      </div>
      <SwitchRow
        label="Muted on screens"
        checked={item.muted}
        onChange={(muted) => onPatch({ muted })}
      />
      <SwitchRow label="Loop" checked={item.loop} onChange={(loop) => onPatch({ loop })} />
      <SwitchRow
        label="Autoplay when applied"
        checked={item.autoplayOnApply}
        onChange={(autoplayOnApply) => onPatch({ autoplayOnApply })}
      />
      <SwitchRow
        label="Hide player controls"
        checked={item.controlsHidden}
        onChange={(controlsHidden) => onPatch({ controlsHidden })}
      />
      <p className="text-xs text-muted-foreground">
        Screens stay muted unless the projector window enables sound. Draft shows a thumbnail only.
      </p>
    </div>
  );
}
