// The slide-deck editor: slide strip, stage and inspector over one undo
// history, with a local draft of unsaved work and a prompt before leaving it.
import { Link, useBlocker } from '@tanstack/react-router';
import {
  ArrowLeftIcon,
  CopyIcon,
  ImageIcon,
  MoreHorizontalIcon,
  PlusIcon,
  Redo2Icon,
  SaveIcon,
  Trash2Icon,
  TypeIcon,
  Undo2Icon,
} from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  Input,
} from '../../../core/kit';
import { SceneView } from '../../../present/renderers/scene-view';
import type { ThemeRecord } from '../../themes/theme-look';
import {
  moveElementLayer,
  newImageElementBox,
  type ElementBox,
  type ElementLayerMove,
} from '../element-frames';
import { scenesForStorage } from '../scene-forms';
import {
  SCENE_MAX_ELEMENTS,
  SCENE_MAX_SCENES,
  type SceneElement,
  type SlideScene,
} from '../scene-types';
import type { SlideDeckItem, SlideFunctions } from '../slide-functions';
import {
  isSlideImageType,
  SLIDE_IMAGE_WRONG_TYPE,
  uploadSlideImage,
  type SlideImageStore,
} from '../slide-image-store';
import {
  duplicateScene,
  newTextElement,
  sceneFromTemplate,
  SLIDE_TEMPLATES,
} from '../slide-templates';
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
  TOO_MANY_ITEMS,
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
import { SlideInspector } from './slide-inspector';
import { clearSlideDraft, saveSlideDraft } from './slide-draft';
import { SlideStage } from './slide-stage';

export const SLIDE_DRAG_TYPE = 'application/x-quarn-slide';
const MESSAGE_MS = 4000;
const UPLOADING = 'Uploading…';
const SLIDE_GONE = 'The slide was deleted before its picture arrived';
const ITEM_GONE = 'The picture was deleted before its replacement arrived';

export interface SlideDeckEditorProps {
  deck: SlideDeckItem;
  themes: ThemeRecord[];
  workspaceId: string;
  functions: SlideFunctions;
  images: SlideImageStore;
  backLink: { to: string; label: string };
  /** Unsaved scenes from a draft newer than the deck, display URLs filled; or null. */
  draftScenes: SlideScene[] | null;
}

function messageOf(thrown: unknown, fallback: string): string {
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  return typeof thrown === 'string' && thrown !== '' ? thrown : fallback;
}

function storedForm(doc: DeckDocument): string {
  return JSON.stringify({ title: doc.title, scenes: scenesForStorage(doc.scenes) });
}

/** Width ÷ height of a picture file, or 16:9 when it cannot be read. */
async function aspectOf(file: Blob): Promise<number> {
  try {
    const bitmap = await createImageBitmap(file);
    const aspect = bitmap.width / bitmap.height;
    bitmap.close();
    return Number.isFinite(aspect) && aspect > 0 ? aspect : 16 / 9;
  } catch {
    return 16 / 9;
  }
}

function inPopup(): boolean {
  return document.querySelector('[role="dialog"], [role="menu"], [role="listbox"]') !== null;
}

// A slider thumb takes arrows, Home, End and the page keys itself, so they must not
// also nudge the selected item or change the slide.
function inField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target.isContentEditable ||
    ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName) ||
    target.getAttribute('role') === 'slider'
  );
}

export function SlideDeckEditor({
  deck,
  themes,
  workspaceId,
  functions,
  images,
  backLink,
  draftScenes,
}: SlideDeckEditorProps) {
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
  const setHistory = useCallback(
    (change: (state: EditorHistory<DeckDocument>) => EditorHistory<DeckDocument>) => {
      const next = change(latest.current);
      latest.current = next;
      setHistoryState(next);
    },
    [],
  );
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
  const [draggedSlide, setDraggedSlide] = useState<number | null>(null);
  const clipboard = useRef<SceneElement | null>(null);
  const pasteCount = useRef(0);
  const fileInput = useRef<HTMLInputElement>(null);
  const replaceTarget = useRef<{ kind: 'item'; id: string } | { kind: 'background' } | null>(null);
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

  // ---- items
  const addText = () => {
    const text = newTextElement();
    if (apply((d) => addElements(d, index, [text]))) {
      setSelectedId(text.id);
      setEditingId(text.id);
    }
  };

  const uploadFiles = async (files: readonly File[], at: { x: number; y: number } | null) => {
    // A replace target belongs to this one pick, whatever becomes of it.
    const target = replaceTarget.current;
    replaceTarget.current = null;
    const pictures = files.filter((file) => isSlideImageType(file.type));
    if (pictures.length === 0) {
      setMessage(SLIDE_IMAGE_WRONG_TYPE);
      return;
    }
    if (target === null && scene.elements.length + pictures.length > SCENE_MAX_ELEMENTS) {
      setMessage(TOO_MANY_ITEMS);
      return;
    }
    // The slide the pictures were meant for, found again by its id when they
    // arrive: by then slides may have moved and the operator may be elsewhere.
    const sceneId = scene.id;
    const onTargetScene =
      (change: (d: DeckDocument, where: number) => Change) =>
      (d: DeckDocument): Change => {
        const where = d.scenes.findIndex((entry) => entry.id === sceneId);
        return where < 0 ? { ok: false, message: SLIDE_GONE } : change(d, where);
      };
    setUploads((count) => count + 1);
    setMessage(UPLOADING);
    try {
      if (target !== null) {
        const file = pictures[0]!;
        const image = await uploadSlideImage(images, workspaceId, deck.id, file, file.type);
        setMessage(null);
        apply(
          onTargetScene((d, where) => {
            if (target.kind === 'background')
              return {
                ok: true,
                doc: mapScene(d, where, (entry) => ({
                  ...entry,
                  background: {
                    type: 'image',
                    image,
                    fit: entry.background.type === 'image' ? entry.background.fit : 'cover',
                    dim: entry.background.type === 'image' ? entry.background.dim : 0,
                  },
                })),
              };
            if (!d.scenes[where]!.elements.some((element) => element.id === target.id))
              return { ok: false, message: ITEM_GONE };
            return {
              ok: true,
              doc: mapElement(d, where, target.id, (element) =>
                element.type === 'image' ? { ...element, image } : element,
              ),
            };
          }),
        );
        return;
      }
      const centre = at ?? { x: 50, y: 50 };
      const added: SceneElement[] = [];
      for (const [offset, file] of pictures.entries()) {
        const image = await uploadSlideImage(images, workspaceId, deck.id, file, file.type);
        const box = newImageElementBox(await aspectOf(file), {
          x: centre.x + offset * 3,
          y: centre.y + offset * 3,
        });
        added.push({ id: crypto.randomUUID(), type: 'image', ...box, image, fit: 'cover' });
      }
      setMessage(null);
      if (apply(onTargetScene((d, where) => addElements(d, where, added))))
        setSelectedId(added[added.length - 1]!.id);
    } catch (thrown) {
      setMessage(messageOf(thrown, 'Unable to upload image'));
    } finally {
      setUploads((count) => count - 1);
    }
  };

  const pickImages = (target: typeof replaceTarget.current = null) => {
    replaceTarget.current = target;
    fileInput.current?.click();
  };

  // A closed chooser sends no change event, only "cancel"; without this the
  // next pasted or dropped picture would replace what the cancelled pick named.
  useEffect(() => {
    const input = fileInput.current;
    if (input === null) return;
    const forget = () => {
      replaceTarget.current = null;
    };
    input.addEventListener('cancel', forget);
    return () => input.removeEventListener('cancel', forget);
  }, []);

  const duplicateItem = (element: SceneElement) => {
    const copy = copyElement(element, 2);
    if (apply((d) => addElements(d, index, [copy]))) setSelectedId(copy.id);
  };

  const deleteItem = (id: string) => {
    commit((d) => removeElement(d, index, id));
    setSelectedId(null);
    setEditingId(null);
  };

  const layer = (id: string, where: ElementLayerMove) =>
    updateScene((entry) => ({ ...entry, elements: moveElementLayer(entry.elements, id, where) }));

  // ---- slides
  const addSlide = (make: () => SlideScene) => {
    const made = make();
    if (apply((d) => insertScene(d, index, made))) {
      setCurrent(index + 1);
      setSelectedId(null);
    }
  };
  const removeSlide = (at: number) => {
    if (doc.scenes.length <= 1) return;
    commit((d) => deleteScene(d, at));
    if (at <= index) setCurrent(Math.max(0, index - 1));
    setSelectedId(null);
  };
  const goTo = (at: number) => {
    setCurrent(Math.max(0, Math.min(doc.scenes.length - 1, at)));
    setSelectedId(null);
    setEditingId(null);
  };

  // ---- drag callbacks of the stage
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

  const finishText = (id: string) => {
    setEditingId(null);
    const element = doc.scenes[index]?.elements.find((entry) => entry.id === id);
    if (element?.type === 'text' && element.text.trim() === '') deleteItem(id);
  };

  // ---- keys and paste
  const keyState = { doc, index, selected, save, history };
  const keyRef = useRef(keyState);
  useEffect(() => {
    keyRef.current = keyState;
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const mod = event.ctrlKey || event.metaKey;
      const key = event.key.toLowerCase();
      if (mod && key === 's') {
        if (inPopup()) return;
        event.preventDefault();
        void keyRef.current.save();
        return;
      }
      if (inPopup() || inField(event.target)) return;
      const { selected: item } = keyRef.current;
      if (mod && key === 'z') {
        event.preventDefault();
        setHistory((state) => (event.shiftKey ? redoHistory(state) : undoHistory(state)));
      } else if (mod && key === 'y') {
        event.preventDefault();
        setHistory((state) => redoHistory(state));
      } else if (mod && key === 'd') {
        event.preventDefault();
        document.getElementById('slide-duplicate')?.click();
      } else if (mod && key === 'c') {
        if (item !== null) {
          clipboard.current = item;
          pasteCount.current = 0;
        }
      } else if (event.key === 'Escape') {
        setSelectedId(null);
      } else if ((event.key === 'Delete' || event.key === 'Backspace') && item !== null) {
        event.preventDefault();
        document.getElementById('slide-delete-item')?.click();
      } else if (event.key === 'Enter' && item?.type === 'text') {
        event.preventDefault();
        setEditingId(item.id);
      } else if (event.key.startsWith('Arrow') && item !== null) {
        event.preventDefault();
        const step = event.shiftKey ? 5 : 0.5;
        const dx = event.key === 'ArrowLeft' ? -step : event.key === 'ArrowRight' ? step : 0;
        const dy = event.key === 'ArrowUp' ? -step : event.key === 'ArrowDown' ? step : 0;
        const { index: i } = keyRef.current;
        commit(
          (d) => mapElement(d, i, item.id, (element) => nudgeElement(element, dx, dy)),
          `nudge:${item.id}`,
        );
      } else if (item === null && (event.key === 'ArrowDown' || event.key === 'PageDown')) {
        event.preventDefault();
        setCurrent((at) => Math.min(keyRef.current.doc.scenes.length - 1, at + 1));
      } else if (item === null && (event.key === 'ArrowUp' || event.key === 'PageUp')) {
        event.preventDefault();
        setCurrent((at) => Math.max(0, at - 1));
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [commit, setHistory]);

  const pasteRef = useRef<(event: ClipboardEvent) => void>(() => undefined);
  useEffect(() => {
    pasteRef.current = (event: ClipboardEvent) => {
      if (inPopup() || inField(event.target)) return;
      const files = Array.from(event.clipboardData?.files ?? []);
      if (files.length > 0) {
        event.preventDefault();
        void uploadFiles(files, null);
        return;
      }
      const copied = clipboard.current;
      if (copied === null) return;
      event.preventDefault();
      pasteCount.current += 1;
      const copy = copyElement(copied, 2 * pasteCount.current);
      if (apply((d) => addElements(d, index, [copy]))) setSelectedId(copy.id);
    };
  });
  useEffect(() => {
    const onPaste = (event: ClipboardEvent) => pasteRef.current(event);
    window.addEventListener('paste', onPaste);
    return () => window.removeEventListener('paste', onPaste);
  }, []);

  const status = saving
    ? 'Saving…'
    : (message ?? (unsaved ? 'Unsaved changes' : 'All changes saved'));

  const discardAndLeave = () => {
    clearSlideDraft(deck.id);
    leavingOnPurpose.current = true;
    blocker.proceed?.();
  };

  return (
    <div data-screen="SlideDeckEditorPage" className="flex h-full w-full flex-col">
      <header className="flex flex-wrap items-center gap-2 border-b px-3 py-2">
        <Link
          to={backLink.to}
          className="inline-flex items-center gap-1 text-sm text-muted-foreground hover:text-white"
        >
          <ArrowLeftIcon aria-hidden className="size-4" />
          {backLink.label}
        </Link>
        <Input
          aria-label="Deck title"
          className="w-64"
          maxLength={200}
          value={doc.title}
          onChange={(event) => {
            const title = event.target.value;
            commit((d) => ({ ...d, title }), 'title');
          }}
        />
        <Button variant="outline" size="sm" onClick={addText}>
          <TypeIcon aria-hidden />
          Text
        </Button>
        <Button variant="outline" size="sm" onClick={() => pickImages()}>
          <ImageIcon aria-hidden />
          Image
        </Button>
        <Button
          variant="ghost"
          size="sm"
          aria-label="Undo (Ctrl+Z)"
          title="Undo (Ctrl+Z)"
          disabled={history.past.length === 0}
          onClick={() => setHistory(undoHistory)}
        >
          <Undo2Icon aria-hidden />
        </Button>
        <Button
          variant="ghost"
          size="sm"
          aria-label="Redo (Ctrl+Shift+Z)"
          title="Redo (Ctrl+Shift+Z)"
          disabled={history.future.length === 0}
          onClick={() => setHistory(redoHistory)}
        >
          <Redo2Icon aria-hidden />
        </Button>
        <Button
          id="slide-duplicate"
          variant="ghost"
          size="sm"
          aria-label={selected ? 'Duplicate item (Ctrl+D)' : 'Duplicate slide (Ctrl+D)'}
          title={selected ? 'Duplicate item (Ctrl+D)' : 'Duplicate slide (Ctrl+D)'}
          disabled={selected === null && doc.scenes.length >= SCENE_MAX_SCENES}
          onClick={() =>
            selected ? duplicateItem(selected) : addSlide(() => duplicateScene(scene))
          }
        >
          <CopyIcon aria-hidden />
        </Button>
        <Button
          id="slide-delete-item"
          variant="ghost"
          size="sm"
          aria-label="Delete item (Del)"
          title="Delete item (Del)"
          disabled={selected === null}
          onClick={() => selected && deleteItem(selected.id)}
        >
          <Trash2Icon aria-hidden />
        </Button>
        <span role="status" className="ml-auto text-sm text-muted-foreground">
          {status}
        </span>
        <Button
          size="sm"
          pending={saving}
          disabled={!unsaved || uploads > 0}
          onClick={() => void save()}
        >
          <SaveIcon aria-hidden />
          Save
        </Button>
        <input
          ref={fileInput}
          type="file"
          hidden
          multiple
          accept="image/jpeg,image/png,image/webp,image/gif"
          data-slot="slide-image-input"
          onChange={(event) => {
            const files = Array.from(event.target.files ?? []);
            event.target.value = '';
            if (files.length > 0) void uploadFiles(files, null);
            else replaceTarget.current = null;
          }}
        />
      </header>

      <div className="flex min-h-0 flex-1">
        <nav
          aria-label="Slides"
          className="flex w-48 shrink-0 flex-col gap-2 overflow-y-auto border-r p-2"
        >
          <ol className="flex flex-col gap-2">
            {doc.scenes.map((entry, at) => (
              <li
                key={entry.id}
                draggable
                data-slot="slide-thumb"
                data-current={at === index || undefined}
                style={{ opacity: draggedSlide === at ? 0.4 : 1 }}
                onDragStart={(event) => {
                  event.dataTransfer.setData(SLIDE_DRAG_TYPE, String(at));
                  setDraggedSlide(at);
                }}
                onDragEnd={() => setDraggedSlide(null)}
                onDragOver={(event) => {
                  if (Array.from(event.dataTransfer.types).includes(SLIDE_DRAG_TYPE))
                    event.preventDefault();
                }}
                onDrop={(event) => {
                  const from = Number(event.dataTransfer.getData(SLIDE_DRAG_TYPE));
                  setDraggedSlide(null);
                  if (!Number.isInteger(from) || from === at) return;
                  event.preventDefault();
                  commit((d) => moveScene(d, from, at));
                  setCurrent(at);
                }}
                className={`group relative flex gap-1 rounded-md border p-1 ${at === index ? 'border-[#1ed760]' : 'border-transparent'}`}
              >
                <span className="w-4 text-xs text-muted-foreground">{at + 1}</span>
                <button
                  type="button"
                  aria-label={`Slide ${at + 1}`}
                  className="min-w-0 flex-1"
                  onClick={() => goTo(at)}
                >
                  <div className="pointer-events-none overflow-hidden rounded">
                    <SceneView scene={entry} />
                  </div>
                </button>
                <DropdownMenu>
                  <DropdownMenuTrigger asChild>
                    <Button
                      variant="ghost"
                      size="icon"
                      aria-label={`Slide ${at + 1} options`}
                      className="absolute top-1 right-1 size-6"
                    >
                      <MoreHorizontalIcon aria-hidden />
                    </Button>
                  </DropdownMenuTrigger>
                  <DropdownMenuContent>
                    <DropdownMenuItem
                      disabled={doc.scenes.length >= SCENE_MAX_SCENES}
                      onSelect={() => {
                        setCurrent(at);
                        const copy = duplicateScene(entry);
                        if (apply((d) => insertScene(d, at, copy))) setCurrent(at + 1);
                      }}
                    >
                      Duplicate
                    </DropdownMenuItem>
                    <DropdownMenuItem
                      disabled={at === 0}
                      onSelect={() => {
                        commit((d) => moveScene(d, at, at - 1));
                        setCurrent(at - 1);
                      }}
                    >
                      Move up
                    </DropdownMenuItem>
                    <DropdownMenuItem
                      disabled={at === doc.scenes.length - 1}
                      onSelect={() => {
                        commit((d) => moveScene(d, at, at + 1));
                        setCurrent(at + 1);
                      }}
                    >
                      Move down
                    </DropdownMenuItem>
                    <DropdownMenuSeparator />
                    <DropdownMenuItem
                      disabled={doc.scenes.length <= 1}
                      onSelect={() => removeSlide(at)}
                    >
                      Delete slide
                    </DropdownMenuItem>
                  </DropdownMenuContent>
                </DropdownMenu>
              </li>
            ))}
          </ol>
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button variant="outline" size="sm" disabled={doc.scenes.length >= SCENE_MAX_SCENES}>
                <PlusIcon aria-hidden />
                Add slide
              </Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent>
              <DropdownMenuLabel>Start from</DropdownMenuLabel>
              {SLIDE_TEMPLATES.map((template) => (
                <DropdownMenuItem key={template.id} onSelect={() => addSlide(template.scene)}>
                  {template.name}
                </DropdownMenuItem>
              ))}
              <DropdownMenuItem onSelect={() => addSlide(() => duplicateScene(scene))}>
                Copy of this slide
              </DropdownMenuItem>
            </DropdownMenuContent>
          </DropdownMenu>
        </nav>

        <main className="flex min-w-0 flex-1 items-center justify-center overflow-auto bg-black/40 p-6">
          <div className="w-full max-w-5xl">
            <SlideStage
              scene={scene}
              selectedId={selected?.id ?? null}
              editingId={editingId}
              onSelect={(id) => {
                setSelectedId(id);
                if (id !== editingId) setEditingId(null);
              }}
              onDragStart={onDragStart}
              onDragBox={onDragBox}
              onDragEnd={onDragEnd}
              onEditText={(id) => setEditingId(id)}
              onTextChange={(id, text) =>
                updateElement(
                  id,
                  (element) =>
                    element.type === 'text' ? { ...element, text: text.slice(0, 1000) } : element,
                  `text:${id}`,
                )
              }
              onTextDone={finishText}
              onDropFiles={(files, at) => void uploadFiles(files, at)}
            />
          </div>
        </main>

        <SlideInspector
          scene={scene}
          selected={selected}
          themes={themes}
          onElement={(id, change, key) => updateElement(id, change, key)}
          onScene={(change, key) => updateScene(change, key)}
          onLayer={layer}
          onDuplicate={duplicateItem}
          onDelete={deleteItem}
          onReplaceImage={(id) => pickImages({ kind: 'item', id })}
          onUploadBackground={() => pickImages({ kind: 'background' })}
          onUseAsBackground={(element) => {
            if (element.type !== 'image') return;
            commit((d) =>
              mapScene(d, index, (entry) => ({
                ...entry,
                background: { type: 'image', image: element.image, fit: 'cover', dim: 0 },
                elements: entry.elements.filter((item) => item.id !== element.id),
              })),
            );
            setSelectedId(null);
          }}
        />
      </div>

      <LeavePrompt
        open={blocker.status === 'blocked'}
        title={doc.title.trim()}
        onKeep={() => blocker.reset?.()}
        onDiscard={discardAndLeave}
      />
    </div>
  );
}

function LeavePrompt({
  open,
  title,
  onKeep,
  onDiscard,
}: {
  open: boolean;
  title: string;
  onKeep: () => void;
  onDiscard: () => void;
}): ReactNode {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onKeep()}>
      <DialogContent showCloseButton={false}>
        <DialogHeader>
          <DialogTitle>Leave without saving?</DialogTitle>
          <DialogDescription>{`Your latest changes to ${title === '' ? 'these slides' : title} are not saved yet.`}</DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" onClick={onKeep}>
            Keep editing
          </Button>
          <Button variant="destructive" onClick={onDiscard}>
            Discard changes
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
