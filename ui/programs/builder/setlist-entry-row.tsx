// One entry of a setlist: its tag stripe, number, kind, title and meta line,
// the song's theme, the actions menu (a sheet in the narrow layout), the
// slide preview, and Alt+ArrowUp/Down to move it. The builder and the run
// deck's setlist panel both draw entries with it; every change is the
// caller's to make.
import {
  ArrowDownIcon,
  ArrowUpIcon,
  EyeIcon,
  GripVerticalIcon,
  MoreHorizontalIcon,
  MusicIcon,
  PaletteIcon,
  PencilIcon,
  TagIcon,
  Trash2Icon,
} from 'lucide-react';
import { useState, type DragEvent, type KeyboardEvent } from 'react';
import {
  Button,
  Checkbox,
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  MobileActionSheet,
  type MobileAction,
} from '../../core/kit';
import { cueSlides } from '../../library/cues/cue';
import { mediaKindLabel } from '../../library/media/media-model';
import { SongThemePicker } from '../../library/themes/song-theme-picker';
import type { ThemeRecord } from '../../library/themes/theme-look';
import { MediaKindIcon, StatusPill } from '../list/widgets';
import type { ProgramItem } from '../repository/program-records';
import { entryKind, slideCountText, tempoText, type MoveDirection } from './builder-model';
import { EntryTagStripe } from './entry-tag-stripe';
import { useMediaQuery } from './use-media-query';

export interface SetlistEntryRowProps {
  item: ProgramItem;
  /** Place in the full list, from 0 (hidden rows count). */
  place: number;
  wide: boolean;
  /** True while any change runs: every control that changes the program is off. */
  disabled?: boolean;
  canMoveUp: boolean;
  canMoveDown: boolean;
  onMove: (direction: MoveDirection) => void;
  onRemove: () => void;
  /** Songs and slide decks. */
  onEdit?: () => void;
  /** Songs. */
  onBackgroundAudio?: () => void;
  onTag: () => void;
  themes: readonly ThemeRecord[];
  /** The theme most songs of the setlist use; a song with another shows the theme's name when there is room. */
  defaultThemeId?: string | null;
  onThemeChange?: (themeId: string | null) => void;
  themePending?: boolean;
  expanded: boolean;
  onExpandedChange: (expanded: boolean) => void;
  selectMode?: boolean;
  selected?: boolean;
  onSelectedChange?: (selected: boolean) => void;
  draggable?: boolean;
  onDragStart?: (event: DragEvent<HTMLLIElement>) => void;
  onDragEnd?: () => void;
}

/** Marks the control focus returns to after a move. */
export const MOVE_CONTROL_ATTRIBUTE = 'data-move-control';

function metaLine(item: ProgramItem): string {
  if (item.song !== null) return `${slideCountText(item.cue.slideCount)} · ${tempoText(item.song)}`;
  return `${mediaKindLabel(item.cue.kind)} · ${slideCountText(item.cue.slideCount)}`;
}

export function SetlistEntryRow(props: SetlistEntryRowProps) {
  const { item, place, wide, disabled = false } = props;
  const title = item.cue.title;
  const song = item.song;
  const isSong = song !== null;
  const wideTitle = useMediaQuery('(min-width: 1280px)');
  const [sheetOpen, setSheetOpen] = useState(false);

  const onKeyDown = (event: KeyboardEvent<HTMLLIElement>) => {
    if (!event.altKey || disabled) return;
    if (event.key === 'ArrowUp' && props.canMoveUp) {
      event.preventDefault();
      props.onMove('up');
    } else if (event.key === 'ArrowDown' && props.canMoveDown) {
      event.preventDefault();
      props.onMove('down');
    }
  };

  const slidesLabel = `${props.expanded ? 'Hide' : 'Show'} slides for ${title}`;
  const showTitle =
    wideTitle && song !== null && (props.defaultThemeId ?? null) !== (song.themeId ?? null);

  return (
    <li
      data-setlist-row
      data-entry-id={item.entryId}
      tabIndex={0}
      onKeyDown={onKeyDown}
      draggable={props.draggable === true && !disabled}
      onDragStart={props.onDragStart}
      onDragEnd={props.onDragEnd}
      aria-label={`${place + 1}. ${title}`}
      className={cn(
        'relative flex min-h-[68px] flex-col gap-2 rounded-lg border bg-card px-3 py-2 outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50',
        '[contain-intrinsic-size:auto_68px] [content-visibility:auto]',
      )}
    >
      {item.tag !== null && (
        <EntryTagStripe title={title} tag={item.tag} disabled={disabled} onEdit={props.onTag} />
      )}
      <div className="flex items-center gap-3">
        {props.selectMode === true && (
          <Checkbox
            aria-label={`Select ${title}`}
            checked={props.selected === true}
            onCheckedChange={(checked) => props.onSelectedChange?.(checked === true)}
          />
        )}
        {wide && (
          <GripVerticalIcon
            aria-hidden
            className="size-4 shrink-0 cursor-grab text-muted-foreground"
          />
        )}
        <span className="w-6 shrink-0 text-right text-sm text-muted-foreground tabular-nums">
          {place + 1}
        </span>
        <MediaKindIcon kind={entryKind(item)} />
        <div className="flex min-w-0 flex-1 flex-col">
          {isSong ? (
            <button
              type="button"
              aria-label={slidesLabel}
              aria-expanded={props.expanded}
              onClick={() => props.onExpandedChange(!props.expanded)}
              className="truncate text-left font-medium hover:underline"
            >
              {title}
            </button>
          ) : (
            <span className="truncate font-medium">{title}</span>
          )}
          <span className="truncate text-xs text-muted-foreground">{metaLine(item)}</span>
        </div>
        {song?.theme.effect === 'karaoke' && <StatusPill tone="green">Karaoke</StatusPill>}
        {wide && song !== null && props.onThemeChange !== undefined && (
          <SongThemePicker
            songTitle={title}
            themeId={song.themeId}
            look={song.theme}
            themes={props.themes}
            pending={props.themePending}
            disabled={disabled}
            showTitle={showTitle}
            onChange={props.onThemeChange}
          />
        )}
        {wide ? (
          <WideMenu {...props} />
        ) : (
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Actions for ${title}`}
            {...{ [MOVE_CONTROL_ATTRIBUTE]: '' }}
            onClick={() => setSheetOpen(true)}
          >
            <MoreHorizontalIcon aria-hidden />
          </Button>
        )}
      </div>
      {props.expanded && isSong && <SlidePreview item={item} />}
      {!wide && (
        <MobileActionSheet
          open={sheetOpen}
          onOpenChange={setSheetOpen}
          title={title}
          actions={sheetActions(props)}
        />
      )}
    </li>
  );
}

function WideMenu(props: SetlistEntryRowProps) {
  const { item, disabled = false } = props;
  const title = item.cue.title;
  const isSong = item.song !== null;
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button
          variant="ghost"
          size="icon"
          aria-label={`More actions for ${title}`}
          {...{ [MOVE_CONTROL_ATTRIBUTE]: '' }}
        >
          <MoreHorizontalIcon aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuItem
          disabled={disabled || !props.canMoveUp}
          onSelect={() => props.onMove('up')}
        >
          <ArrowUpIcon aria-hidden />
          Move up
        </DropdownMenuItem>
        <DropdownMenuItem
          disabled={disabled || !props.canMoveDown}
          onSelect={() => props.onMove('down')}
        >
          <ArrowDownIcon aria-hidden />
          Move down
        </DropdownMenuItem>
        {isSong && (
          <DropdownMenuItem onSelect={() => props.onExpandedChange(!props.expanded)}>
            <EyeIcon aria-hidden />
            {props.expanded ? 'Hide slides' : 'Show slides'}
          </DropdownMenuItem>
        )}
        {props.onEdit !== undefined && (
          <DropdownMenuItem disabled={disabled} onSelect={props.onEdit}>
            <PencilIcon aria-hidden />
            Edit
          </DropdownMenuItem>
        )}
        {isSong && props.onBackgroundAudio !== undefined && (
          <DropdownMenuItem disabled={disabled} onSelect={props.onBackgroundAudio}>
            <MusicIcon aria-hidden />
            Background audio…
          </DropdownMenuItem>
        )}
        <DropdownMenuItem disabled={disabled} onSelect={props.onTag}>
          <TagIcon aria-hidden />
          {item.tag === null ? 'Add tag' : 'Edit tag'}
        </DropdownMenuItem>
        <DropdownMenuSeparator />
        <DropdownMenuItem variant="destructive" disabled={disabled} onSelect={props.onRemove}>
          <Trash2Icon aria-hidden />
          Remove
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

function sheetActions(props: SetlistEntryRowProps): MobileAction[] {
  const { item, disabled = false } = props;
  const song = item.song;
  return [
    {
      key: 'up',
      label: 'Move up',
      icon: <ArrowUpIcon aria-hidden />,
      disabled: disabled || !props.canMoveUp,
      onSelect: () => props.onMove('up'),
    },
    {
      key: 'down',
      label: 'Move down',
      icon: <ArrowDownIcon aria-hidden />,
      disabled: disabled || !props.canMoveDown,
      onSelect: () => props.onMove('down'),
    },
    {
      key: 'tag',
      label: item.tag === null ? 'Set tag' : 'Edit tag',
      icon: <TagIcon aria-hidden />,
      disabled,
      onSelect: props.onTag,
    },
    {
      key: 'theme',
      label: 'Change theme',
      icon: <PaletteIcon aria-hidden />,
      hidden: song === null || props.onThemeChange === undefined,
      disabled,
      choices: [
        {
          key: 'none',
          label: 'No theme',
          selected: song?.themeId === null,
          onSelect: () => props.onThemeChange?.(null),
        },
        ...props.themes.map((theme) => ({
          key: theme.id,
          label: theme.title,
          swatch: theme.customColor ?? undefined,
          selected: song?.themeId === theme.id,
          onSelect: () => props.onThemeChange?.(theme.id),
        })),
      ],
    },
    {
      key: 'edit',
      label: 'Edit',
      icon: <PencilIcon aria-hidden />,
      hidden: props.onEdit === undefined,
      disabled,
      onSelect: props.onEdit,
    },
    {
      key: 'audio',
      label: 'Background audio…',
      icon: <MusicIcon aria-hidden />,
      hidden: song === null || props.onBackgroundAudio === undefined,
      disabled,
      onSelect: props.onBackgroundAudio,
    },
    {
      key: 'remove',
      label: 'Remove from setlist',
      icon: <Trash2Icon aria-hidden />,
      destructive: true,
      disabled,
      onSelect: props.onRemove,
    },
  ];
}

function SlidePreview({ item }: { item: ProgramItem }) {
  const slides = cueSlides(item.cue);
  return (
    <ol aria-label={`Slides of ${item.cue.title}`} className="flex flex-col gap-2 pl-9 text-sm">
      {slides.map((slide, index) => (
        <li key={slide.id} className="rounded-md bg-secondary/50 px-3 py-2">
          <p className="text-xs font-medium text-muted-foreground">
            {`Slide ${index + 1}${slide.label !== null && slide.label !== '' ? ` · ${slide.label}` : ''}`}
          </p>
          {slide.lines.map((line, lineIndex) => (
            <p key={lineIndex}>{line}</p>
          ))}
        </li>
      ))}
    </ol>
  );
}
