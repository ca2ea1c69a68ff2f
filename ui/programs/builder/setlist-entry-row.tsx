// One entry of the builder's setlist: its tag stripe, number, kind, title and
// meta line, the song's theme, the actions menu (a sheet in the narrow layout),
// the slide preview, and Alt+ArrowUp/Down to move it; every change is the
// caller's to make. A row draws again only when its own props change: its
// actions come as one object for the builder's life, and the change that runs
// (which turns its controls off) is read by those controls alone.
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
import { memo, useState, type DragEvent, type KeyboardEvent } from 'react';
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
import type { EntryTag, ProgramItem } from '../repository/program-records';
import { entryKind, slideCountText, tempoText, type MoveDirection } from './builder-model';
import { EntryTagStripe } from './entry-tag-stripe';
import { useChangeRunning, usePendingChange } from './pending-change';

/** What the rows ask of the builder, given the row's own entry. */
export interface SetlistRowActions {
  move: (item: ProgramItem, direction: MoveDirection) => void;
  remove: (item: ProgramItem) => void;
  /** Songs and slide decks. */
  edit: (item: ProgramItem) => void;
  /** Songs. */
  backgroundAudio: (item: ProgramItem) => void;
  tag: (item: ProgramItem) => void;
  changeTheme: (songId: string, themeId: string | null) => void;
  setExpanded: (entryId: string, expanded: boolean) => void;
  setSelected: (entryId: string, selected: boolean) => void;
  dragStart: (item: ProgramItem, event: DragEvent<HTMLLIElement>) => void;
  dragEnd: () => void;
}

export interface SetlistEntryRowProps {
  item: ProgramItem;
  /** Place in the full list, from 0 (hidden rows count). */
  place: number;
  wide: boolean;
  canMoveUp: boolean;
  canMoveDown: boolean;
  themes: readonly ThemeRecord[];
  /** The theme most songs of the setlist use; a song with another shows the theme's name when there is room. */
  defaultThemeId?: string | null;
  /**
   * Whether the window has that room (1280 px): asked once by the builder, not by
   * each row, whose every render would otherwise parse the media query again.
   */
  wideTitle: boolean;
  expanded: boolean;
  selectMode?: boolean;
  selected?: boolean;
  draggable?: boolean;
  actions: SetlistRowActions;
}

/** Marks the control focus returns to after a move. */
export const MOVE_CONTROL_ATTRIBUTE = 'data-move-control';

function metaLine(item: ProgramItem): string {
  if (item.song !== null) return `${slideCountText(item.cue.slideCount)} · ${tempoText(item.song)}`;
  return `${mediaKindLabel(item.cue.kind)} · ${slideCountText(item.cue.slideCount)}`;
}

function canEdit(item: ProgramItem): boolean {
  return item.song !== null || item.slideDeckId !== null;
}

export const SetlistEntryRow = memo(function SetlistEntryRow(props: SetlistEntryRowProps) {
  const { item, place, wide, actions } = props;
  const title = item.cue.title;
  const song = item.song;
  const isSong = song !== null;
  const [sheetOpen, setSheetOpen] = useState(false);

  // A move asked for while another change runs is refused by the builder.
  const onKeyDown = (event: KeyboardEvent<HTMLLIElement>) => {
    if (!event.altKey) return;
    if (event.key === 'ArrowUp' && props.canMoveUp) {
      event.preventDefault();
      actions.move(item, 'up');
    } else if (event.key === 'ArrowDown' && props.canMoveDown) {
      event.preventDefault();
      actions.move(item, 'down');
    }
  };

  const slidesLabel = `${props.expanded ? 'Hide' : 'Show'} slides for ${title}`;
  const showTitle =
    props.wideTitle && song !== null && (props.defaultThemeId ?? null) !== (song.themeId ?? null);

  return (
    <li
      data-setlist-row
      data-entry-id={item.entryId}
      tabIndex={0}
      onKeyDown={onKeyDown}
      // A drag started while a change runs is refused at its start by the builder.
      draggable={props.draggable === true}
      onDragStart={(event) => actions.dragStart(item, event)}
      onDragEnd={actions.dragEnd}
      aria-label={`${place + 1}. ${title}`}
      className={cn(
        'relative flex min-h-[68px] flex-col gap-2 rounded-lg border bg-card px-3 py-2 outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50',
        '[contain-intrinsic-size:auto_68px] [content-visibility:auto]',
      )}
    >
      {item.tag !== null && <RowTagStripe item={item} tag={item.tag} actions={actions} />}
      <div className="flex items-center gap-3">
        {props.selectMode === true && (
          <Checkbox
            aria-label={`Select ${title}`}
            checked={props.selected === true}
            onCheckedChange={(checked) => actions.setSelected(item.entryId, checked === true)}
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
              onClick={() => actions.setExpanded(item.entryId, !props.expanded)}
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
        {wide && song !== null && (
          <RowThemePicker
            title={title}
            song={song}
            themes={props.themes}
            showTitle={showTitle}
            actions={actions}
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
      {!wide && <RowSheet {...props} open={sheetOpen} onOpenChange={setSheetOpen} />}
    </li>
  );
});

function RowTagStripe({
  item,
  tag,
  actions,
}: {
  item: ProgramItem;
  tag: EntryTag;
  actions: SetlistRowActions;
}) {
  const running = useChangeRunning();
  return (
    <EntryTagStripe
      title={item.cue.title}
      tag={tag}
      disabled={running}
      onEdit={() => actions.tag(item)}
    />
  );
}

function RowThemePicker({
  title,
  song,
  themes,
  showTitle,
  actions,
}: {
  title: string;
  song: NonNullable<ProgramItem['song']>;
  themes: readonly ThemeRecord[];
  showTitle: boolean;
  actions: SetlistRowActions;
}) {
  const pending = usePendingChange();
  return (
    <SongThemePicker
      songTitle={title}
      themeId={song.themeId}
      look={song.theme}
      themes={themes}
      pending={pending === `theme:${song.id}`}
      disabled={pending !== null}
      showTitle={showTitle}
      onChange={(themeId) => actions.changeTheme(song.id, themeId)}
    />
  );
}

function WideMenu(props: SetlistEntryRowProps) {
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button
          variant="ghost"
          size="icon"
          aria-label={`More actions for ${props.item.cue.title}`}
          {...{ [MOVE_CONTROL_ATTRIBUTE]: '' }}
        >
          <MoreHorizontalIcon aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <WideMenuItems {...props} />
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

// Drawn only while the menu is open, so a change that starts or ends draws no
// closed menu.
function WideMenuItems(props: SetlistEntryRowProps) {
  const { item, actions } = props;
  const disabled = useChangeRunning();
  const isSong = item.song !== null;
  return (
    <>
      <DropdownMenuItem
        disabled={disabled || !props.canMoveUp}
        onSelect={() => actions.move(item, 'up')}
      >
        <ArrowUpIcon aria-hidden />
        Move up
      </DropdownMenuItem>
      <DropdownMenuItem
        disabled={disabled || !props.canMoveDown}
        onSelect={() => actions.move(item, 'down')}
      >
        <ArrowDownIcon aria-hidden />
        Move down
      </DropdownMenuItem>
      {isSong && (
        <DropdownMenuItem onSelect={() => actions.setExpanded(item.entryId, !props.expanded)}>
          <EyeIcon aria-hidden />
          {props.expanded ? 'Hide slides' : 'Show slides'}
        </DropdownMenuItem>
      )}
      {canEdit(item) && (
        <DropdownMenuItem disabled={disabled} onSelect={() => actions.edit(item)}>
          <PencilIcon aria-hidden />
          Edit
        </DropdownMenuItem>
      )}
      {isSong && (
        <DropdownMenuItem disabled={disabled} onSelect={() => actions.backgroundAudio(item)}>
          <MusicIcon aria-hidden />
          Background audio…
        </DropdownMenuItem>
      )}
      <DropdownMenuItem disabled={disabled} onSelect={() => actions.tag(item)}>
        <TagIcon aria-hidden />
        {item.tag === null ? 'Add tag' : 'Edit tag'}
      </DropdownMenuItem>
      <DropdownMenuSeparator />
      <DropdownMenuItem
        variant="destructive"
        disabled={disabled}
        onSelect={() => actions.remove(item)}
      >
        <Trash2Icon aria-hidden />
        Remove
      </DropdownMenuItem>
    </>
  );
}

function RowSheet(
  props: SetlistEntryRowProps & { open: boolean; onOpenChange: (open: boolean) => void },
) {
  const disabled = useChangeRunning();
  return (
    <MobileActionSheet
      open={props.open}
      onOpenChange={props.onOpenChange}
      title={props.item.cue.title}
      actions={sheetActions(props, disabled)}
    />
  );
}

function sheetActions(props: SetlistEntryRowProps, disabled: boolean): MobileAction[] {
  const { item, actions } = props;
  const song = item.song;
  const changeTheme = (themeId: string | null) => {
    if (song !== null) actions.changeTheme(song.id, themeId);
  };
  return [
    {
      key: 'up',
      label: 'Move up',
      icon: <ArrowUpIcon aria-hidden />,
      disabled: disabled || !props.canMoveUp,
      onSelect: () => actions.move(item, 'up'),
    },
    {
      key: 'down',
      label: 'Move down',
      icon: <ArrowDownIcon aria-hidden />,
      disabled: disabled || !props.canMoveDown,
      onSelect: () => actions.move(item, 'down'),
    },
    {
      key: 'tag',
      label: item.tag === null ? 'Set tag' : 'Edit tag',
      icon: <TagIcon aria-hidden />,
      disabled,
      onSelect: () => actions.tag(item),
    },
    {
      key: 'theme',
      label: 'Change theme',
      icon: <PaletteIcon aria-hidden />,
      hidden: song === null,
      disabled,
      choices: [
        {
          key: 'none',
          label: 'No theme',
          selected: song?.themeId === null,
          onSelect: () => changeTheme(null),
        },
        ...props.themes.map((theme) => ({
          key: theme.id,
          label: theme.title,
          swatch: theme.customColor ?? undefined,
          selected: song?.themeId === theme.id,
          onSelect: () => changeTheme(theme.id),
        })),
      ],
    },
    {
      key: 'edit',
      label: 'Edit',
      icon: <PencilIcon aria-hidden />,
      hidden: !canEdit(item),
      disabled,
      onSelect: () => actions.edit(item),
    },
    {
      key: 'audio',
      label: 'Background audio…',
      icon: <MusicIcon aria-hidden />,
      hidden: song === null,
      disabled,
      onSelect: () => actions.backgroundAudio(item),
    },
    {
      key: 'remove',
      label: 'Remove from setlist',
      icon: <Trash2Icon aria-hidden />,
      destructive: true,
      disabled,
      onSelect: () => actions.remove(item),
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
