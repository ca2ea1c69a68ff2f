// The slide-deck editor's state: the document under one undo history, the
// slide and item in hand, the status line, saving, the local draft of unsaved
// work and the hold before leaving it, and the edits the toolbar, the slide
// strip, the stage and the inspector ask for.
import { useBlocker } from '@tanstack/react-router';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { moveElementLayer, type ElementBox, type ElementLayerMove } from '../element-frames';
import { scenesForStorage } from '../scene-forms';
import type { SceneElement, SlideScene } from '../scene-types';
import type { SlideDeckItem, SlideFunctions } from '../slide-functions';
import type { SlideImageStore } from '../slide-image-store';
import { duplicateScene, newTextElement, sceneFromTemplate } from '../slide-templates';
import {
  addElements,
  copyElement,
  deleteScene,
  insertScene,
  mapElement,
  mapScene,
  moveScene,
  nudgeElement,
  removeElement,
  titleToSave,
  withBox,
  type Change,
  type DeckDocument,
} from './deck-document';
import {
  beginDrag,
  commitEdit,
  commitHistory,
  endDrag,
  redoHistory,
  startHistory,
  undoHistory,
  type EditorHistory,
} from './editor-history';
import { clearSlideDraft, saveSlideDraft } from './slide-draft';
import { messageOf, UPLOADING, useSlideImages } from './use-slide-images';

const MESSAGE_MS = 4000;

export interface SlideDeckSource {
  deck: SlideDeckItem;
  workspaceId: string;
  functions: SlideFunctions;
  images: SlideImageStore;
  /** Unsaved scenes from a draft newer than the deck, display URLs filled; or null. */
  draftScenes: SlideScene[] | null;
}

type HistoryChange = (state: EditorHistory<DeckDocument>) => EditorHistory<DeckDocument>;

function storedForm(doc: DeckDocument): string {
  return JSON.stringify({ title: doc.title, scenes: scenesForStorage(doc.scenes) });
}

export function useSlideDeck({
  deck,
  workspaceId,
  functions,
  images,
  draftScenes,
}: SlideDeckSource) {
  const initial = useMemo(
    (): DeckDocument => ({
      title: deck.title,
      scenes: draftScenes ?? (deck.scenes.length > 0 ? deck.scenes : [sceneFromTemplate('blank')]),
    }),
    [deck, draftScenes],
  );
  const restored = draftScenes !== null;
  const [history, setHistoryState] = useState<EditorHistory<DeckDocument>>(() =>
    startHistory(initial),
  );
  // Every change of the history goes through setHistory and lands here at
  // once, so work that finishes later (an upload) reads the document as it is
  // then, not as it was when the work began.
  const latest = useRef(history);
  const setHistory = useCallback((change: HistoryChange) => {
    const next = change(latest.current);
    latest.current = next;
    setHistoryState(next);
  }, []);
  const [savedForm, setSavedForm] = useState(() =>
    storedForm({
      title: deck.title,
      scenes: deck.scenes.length > 0 ? deck.scenes : initial.scenes,
    }),
  );
  const [current, setCurrent] = useState(0);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [uploads, setUploads] = useState(0);
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const leavingOnPurpose = useRef(false);

  const doc = history.present;
  const index = Math.min(current, doc.scenes.length - 1);
  const scene = doc.scenes[index]!;
  const selected = scene.elements.find((element) => element.id === selectedId) ?? null;
  const unsaved = storedForm(doc) !== savedForm;

  // Messages other than "Uploading…" clear after four seconds.
  useEffect(() => {
    if (message === null || message === UPLOADING) return;
    const timer = window.setTimeout(() => setMessage(null), MESSAGE_MS);
    return () => window.clearTimeout(timer);
  }, [message]);

  // The draft follows every change of the document, but an untouched editor
  // writes none, so an old draft never comes to stand in for a newer deck.
  const touched = useRef(restored);
  useEffect(() => {
    if (!touched.current) return;
    if (unsaved) saveSlideDraft(deck.id, doc.scenes);
    else clearSlideDraft(deck.id);
  }, [deck.id, doc, unsaved]);

  // Changes are functions of the document, applied to the latest one.
  const commit = useCallback(
    (change: (doc: DeckDocument) => DeckDocument, key: string | null = null) => {
      touched.current = true;
      setHistory((state) => commitEdit(state, change, key));
    },
    [setHistory],
  );
  const apply = useCallback(
    (change: (doc: DeckDocument) => Change, key: string | null = null): boolean => {
      const outcome = change(latest.current.present);
      if (!outcome.ok) {
        setMessage(outcome.message);
        return false;
      }
      commit((d) => {
        const next = change(d);
        return next.ok ? next.doc : d;
      }, key);
      return true;
    },
    [commit],
  );

  const updateElement = (
    id: string,
    change: (element: SceneElement) => SceneElement,
    key: string | null = null,
  ) => commit((d) => mapElement(d, index, id, change), key);
  const updateScene = (change: (scene: SlideScene) => SlideScene, key: string | null = null) =>
    commit((d) => mapScene(d, index, change), key);

  // ---- saving and leaving
  const save = useCallback(async () => {
    if (saving || uploads > 0) return;
    setSaving(true);
    const title = titleToSave(doc.title);
    try {
      const answer = await functions.saveSlideDeckFn({
        data: { deckId: deck.id, title, scenes: scenesForStorage(doc.scenes) },
      });
      setSavedForm(storedForm({ title: answer.deck.title, scenes: doc.scenes }));
      // The stored title, unless the title was edited while the save ran.
      if (title !== doc.title)
        setHistory((state) =>
          state.present.title === doc.title
            ? { ...state, present: { ...state.present, title } }
            : state,
        );
      // Edits made while the save ran are still only in the draft.
      if (storedForm(latest.current.present) === storedForm(doc)) clearSlideDraft(deck.id);
      setMessage('Saved');
    } catch (thrown) {
      setMessage(messageOf(thrown, 'Unable to save slides'));
    } finally {
      setSaving(false);
    }
  }, [deck.id, doc, functions, saving, setHistory, uploads]);

  const unsavedRef = useRef(unsaved);
  useEffect(() => {
    unsavedRef.current = unsaved;
  });
  const holdsBack = () => unsavedRef.current && !leavingOnPurpose.current;
  const blocker = useBlocker({
    shouldBlockFn: holdsBack,
    enableBeforeUnload: holdsBack,
    withResolver: true,
  });
  const discardAndLeave = () => {
    clearSlideDraft(deck.id);
    leavingOnPurpose.current = true;
    blocker.proceed?.();
  };

  const pictures = useSlideImages({
    deckId: deck.id,
    workspaceId,
    images,
    scene,
    apply,
    setMessage,
    setSelectedId,
    setUploads,
  });

  // ---- items
  const addText = () => {
    const text = newTextElement();
    if (apply((d) => addElements(d, index, [text]))) {
      setSelectedId(text.id);
      setEditingId(text.id);
    }
  };

  /** A copy of the item `offset` percent down and right of it, selected. */
  const addCopy = (element: SceneElement, offset: number) => {
    const copy = copyElement(element, offset);
    if (apply((d) => addElements(d, index, [copy]))) setSelectedId(copy.id);
  };
  const duplicateItem = (element: SceneElement) => addCopy(element, 2);

  const deleteItem = (id: string) => {
    commit((d) => removeElement(d, index, id));
    setSelectedId(null);
    setEditingId(null);
  };

  const layer = (id: string, where: ElementLayerMove) =>
    updateScene((entry) => ({ ...entry, elements: moveElementLayer(entry.elements, id, where) }));

  const makeBackground = (element: SceneElement) => {
    if (element.type !== 'image') return;
    commit((d) =>
      mapScene(d, index, (entry) => ({
        ...entry,
        background: { type: 'image', image: element.image, fit: 'cover', dim: 0 },
        elements: entry.elements.filter((item) => item.id !== element.id),
      })),
    );
    setSelectedId(null);
  };

  const nudgeItem = (id: string, dx: number, dy: number) =>
    commit(
      (d) => mapElement(d, index, id, (element) => nudgeElement(element, dx, dy)),
      `nudge:${id}`,
    );

  const setText = (id: string, text: string) =>
    updateElement(
      id,
      (element) => (element.type === 'text' ? { ...element, text: text.slice(0, 1000) } : element),
      `text:${id}`,
    );

  const finishText = (id: string) => {
    setEditingId(null);
    const element = doc.scenes[index]?.elements.find((entry) => entry.id === id);
    if (element?.type === 'text' && element.text.trim() === '') deleteItem(id);
  };

  const select = (id: string | null) => {
    setSelectedId(id);
    if (id !== editingId) setEditingId(null);
  };

  // ---- slides
  const addSlide = (make: () => SlideScene) => {
    const made = make();
    if (apply((d) => insertScene(d, index, made))) {
      setCurrent(index + 1);
      setSelectedId(null);
    }
  };
  const duplicateSlideAt = (at: number) => {
    setCurrent(at);
    const copy = duplicateScene(doc.scenes[at]!);
    if (apply((d) => insertScene(d, at, copy))) setCurrent(at + 1);
  };
  const moveSlide = (from: number, to: number) => {
    commit((d) => moveScene(d, from, to));
    setCurrent(to);
  };
  const removeSlide = (at: number) => {
    if (doc.scenes.length <= 1) return;
    commit((d) => deleteScene(d, at));
    if (at <= index) setCurrent(Math.max(0, index - 1));
    setSelectedId(null);
  };
  const nextSlide = () => setCurrent((at) => Math.min(doc.scenes.length - 1, at + 1));
  const previousSlide = () => setCurrent((at) => Math.max(0, at - 1));
  const goTo = (at: number) => {
    setCurrent(Math.max(0, Math.min(doc.scenes.length - 1, at)));
    setSelectedId(null);
    setEditingId(null);
  };

  // ---- drags on the stage: one undo step per drag, however many moves it makes
  const onDragStart = useCallback(() => {
    touched.current = true;
    setHistory((state) => beginDrag(state));
  }, [setHistory]);
  const onDragBox = useCallback(
    (id: string, box: ElementBox) =>
      setHistory((state) =>
        commitHistory(
          state,
          mapElement(state.present, index, id, (element) => withBox(element, box)),
        ),
      ),
    [index, setHistory],
  );
  const onDragEnd = useCallback(() => setHistory((state) => endDrag(state)), [setHistory]);

  const undo = () => setHistory(undoHistory);
  const redo = () => setHistory(redoHistory);

  const status = saving
    ? 'Saving…'
    : (message ?? (unsaved ? 'Unsaved changes' : 'All changes saved'));

  return {
    history,
    undo,
    redo,
    doc,
    index,
    scene,
    selected,
    editingId,
    setEditingId,
    setSelectedId,
    commit,
    updateElement,
    updateScene,
    unsaved,
    uploads,
    saving,
    status,
    save,
    blocker,
    discardAndLeave,
    pictures,
    addText,
    addCopy,
    duplicateItem,
    deleteItem,
    layer,
    makeBackground,
    nudgeItem,
    setText,
    finishText,
    select,
    addSlide,
    duplicateSlideAt,
    moveSlide,
    removeSlide,
    nextSlide,
    previousSlide,
    goTo,
    onDragStart,
    onDragBox,
    onDragEnd,
  };
}

export type SlideDeckState = ReturnType<typeof useSlideDeck>;
