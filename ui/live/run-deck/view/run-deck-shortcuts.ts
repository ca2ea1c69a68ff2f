// The rows of the deck's shortcut list: the keys, then what they do.
export interface RunDeckShortcut {
  keys: readonly string[];
  text: string;
}

export const RUN_DECK_SHORTCUTS: readonly RunDeckShortcut[] = [
  { keys: ['←'], text: 'Previous slide' },
  { keys: ['→'], text: 'Next slide' },
  { keys: ['Space'], text: 'Next slide (not while a video plays)' },
  { keys: ['B', '.'], text: 'Blackout on or off' },
  { keys: ['M'], text: 'Mute the projector (only while a video plays)' },
  { keys: ['F'], text: 'Fullscreen (in the projection window)' },
  { keys: ['?'], text: 'Show this list' },
];
