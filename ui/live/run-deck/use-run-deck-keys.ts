// The run deck's keys and the OS-global hotkeys, read on the window under the one key
// rule (run-deck-keys.ts says which key does what and who may hold it). In Bible mode
// next and previous step the live passage there, as its own Next and Prev do.
import { useCallback, useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { loadHotkeys } from '../../core/hotkeys/hotkeys';
import { listenScreenKeys } from '../../core/hotkeys/key-holder';
import { GLOBAL_HOTKEY_EVENT, type GlobalHotkeyDetail } from '../../core/hotkeys/registration';
import { bibleModeInDocument } from '../../library/bible/mode/mode-keys';
import { runDeckKeyAction, runDeckKeyHolder, type RunDeckKeyAction } from './run-deck-keys';
import type { RunDeckPanel } from './run-deck-types';

/** Bible mode is open from the deck, or showing as the compact layout's Bible tab. */
export function bibleModeShowing(panels: Record<RunDeckPanel, boolean>): boolean {
  return panels.bible || bibleModeInDocument();
}

export interface RunDeckKeyInputs {
  panels: Record<RunDeckPanel, boolean>;
  /** The song editor, the add panel or the new-song dialog is open. */
  editing: boolean;
  /** The resume offer is showing. */
  resumeOpen: boolean;
  /** The song dialogs are open; set once they are made. */
  songDialogsOpenRef: RefObject<boolean>;
  /** The current slide is a video (read at each press). */
  videoPlaying: () => boolean;
  next: () => Promise<void>;
  previous: () => void;
  toggleBlackout: () => void;
  togglePanel: (panel: 'shortcuts' | 'bible') => void;
  toggleProjectorMute: () => void;
  /** Steps the live passage; kept in step in the commit by its maker. */
  stepLiveRef: RefObject<(direction: 'next' | 'prev') => void>;
}

export function useRunDeckKeys(inputs: RunDeckKeyInputs): void {
  const { panels, editing, resumeOpen, next, previous, toggleBlackout } = inputs;
  const { togglePanel, toggleProjectorMute, stepLiveRef } = inputs;

  // Read at each press.
  const panelsRef = useRef(panels);
  useLayoutEffect(() => {
    panelsRef.current = panels;
  });

  const perform = useCallback(
    (action: RunDeckKeyAction) => {
      switch (action) {
        case 'toggleShortcuts':
          togglePanel('shortcuts');
          return;
        case 'toggleBible':
          togglePanel('bible');
          return;
        // In Bible mode the keys, the clicker and the hotkeys move what the audience
        // sees there, exactly as Bible mode's own Next and Prev do.
        case 'next':
          if (bibleModeShowing(panelsRef.current)) stepLiveRef.current('next');
          else void next();
          return;
        case 'previous':
          if (bibleModeShowing(panelsRef.current)) stepLiveRef.current('prev');
          else previous();
          return;
        case 'toggleBlackout':
          toggleBlackout();
          return;
        case 'toggleProjectorMute':
          toggleProjectorMute();
      }
    },
    [next, previous, toggleBlackout, togglePanel, toggleProjectorMute, stepLiveRef],
  );

  const keyState = useRef({ perform, editing, panels, resumeOpen, inputs });
  useEffect(() => {
    keyState.current = { perform, editing, panels, resumeOpen, inputs };
  });

  useEffect(() => {
    const context = () => {
      const { editing: editorOpen, panels: open, resumeOpen: offered } = keyState.current;
      const { songDialogsOpenRef, videoPlaying } = keyState.current.inputs;
      return {
        bibleOpen: bibleModeShowing(open),
        modalOpen:
          editorOpen ||
          songDialogsOpenRef.current ||
          offered ||
          open.look ||
          open.shareClicker ||
          open.addScripture ||
          open.add,
        shortcutsOpen: open.shortcuts,
        videoPlaying: videoPlaying(),
      };
    };
    const onKey = (event: KeyboardEvent) => {
      // Read at each press, so a binding changed in the settings acts at once.
      const key = runDeckKeyAction(event, context(), loadHotkeys());
      if (key === null) return;
      if (key.preventDefault) event.preventDefault();
      keyState.current.perform(key.action);
    };
    const onHotkey = (event: Event) => {
      const state = keyState.current;
      // The deck's key rule, except that Bible mode lets a clicker's hotkey
      // through: there next and previous step the live passage.
      const holder = runDeckKeyHolder(
        { target: document.activeElement },
        { ...context(), bibleOpen: false },
      );
      if (holder !== null) return;
      const action = (event as CustomEvent<GlobalHotkeyDetail>).detail?.action;
      if (action === 'next_slide') state.perform('next');
      else if (action === 'prev_slide') state.perform('previous');
      else if (action === 'blackout') state.perform('toggleBlackout');
    };
    const stopKeys = listenScreenKeys(onKey);
    window.addEventListener(GLOBAL_HOTKEY_EVENT, onHotkey);
    return () => {
      stopKeys();
      window.removeEventListener(GLOBAL_HOTKEY_EVENT, onHotkey);
    };
  }, []);
}
