// The slide-deck editor's top bar: the way back, the deck's title, new text
// and picture items, undo and redo, duplicate and delete, the status line and
// Save, with the hidden file input the picture buttons open.
import { Link } from '@tanstack/react-router';
import {
  ArrowLeftIcon,
  CopyIcon,
  ImageIcon,
  Redo2Icon,
  SaveIcon,
  Trash2Icon,
  TypeIcon,
  Undo2Icon,
} from 'lucide-react';
import type { RefObject } from 'react';
import { Button, Input } from '../../../core/kit';
import { SCENE_MAX_SCENES } from '../scene-types';
import { duplicateScene } from '../slide-templates';
import type { SlideDeckState } from './use-slide-deck';

export interface SlideDeckToolbarProps {
  editor: SlideDeckState;
  backLink: { to: string; label: string };
  fileInputRef: RefObject<HTMLInputElement | null>;
}

export function SlideDeckToolbar({ editor, backLink, fileInputRef }: SlideDeckToolbarProps) {
  const { doc, history, selected, scene, pictures } = editor;
  return (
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
          editor.commit((d) => ({ ...d, title }), 'title');
        }}
      />
      <Button variant="outline" size="sm" onClick={editor.addText}>
        <TypeIcon aria-hidden />
        Text
      </Button>
      <Button variant="outline" size="sm" onClick={() => pictures.pickImages()}>
        <ImageIcon aria-hidden />
        Image
      </Button>
      <Button
        variant="ghost"
        size="sm"
        aria-label="Undo (Ctrl+Z)"
        title="Undo (Ctrl+Z)"
        disabled={history.past.length === 0}
        onClick={editor.undo}
      >
        <Undo2Icon aria-hidden />
      </Button>
      <Button
        variant="ghost"
        size="sm"
        aria-label="Redo (Ctrl+Shift+Z)"
        title="Redo (Ctrl+Shift+Z)"
        disabled={history.future.length === 0}
        onClick={editor.redo}
      >
        <Redo2Icon aria-hidden />
      </Button>
      {/* The keys press this button and the next one, so a key does just what a click does. */}
      <Button
        id="slide-duplicate"
        variant="ghost"
        size="sm"
        aria-label={selected ? 'Duplicate item (Ctrl+D)' : 'Duplicate slide (Ctrl+D)'}
        title={selected ? 'Duplicate item (Ctrl+D)' : 'Duplicate slide (Ctrl+D)'}
        disabled={selected === null && doc.scenes.length >= SCENE_MAX_SCENES}
        onClick={() =>
          selected ? editor.duplicateItem(selected) : editor.addSlide(() => duplicateScene(scene))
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
        onClick={() => selected && editor.deleteItem(selected.id)}
      >
        <Trash2Icon aria-hidden />
      </Button>
      <span role="status" className="ml-auto text-sm text-muted-foreground">
        {editor.status}
      </span>
      <Button
        size="sm"
        pending={editor.saving}
        disabled={!editor.unsaved || editor.uploads > 0}
        onClick={() => void editor.save()}
      >
        <SaveIcon aria-hidden />
        Save
      </Button>
      <input
        ref={fileInputRef}
        type="file"
        hidden
        multiple
        accept="image/jpeg,image/png,image/webp,image/gif"
        data-slot="slide-image-input"
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          event.target.value = '';
          if (files.length > 0) void pictures.uploadFiles(files, null);
          else pictures.forgetPick();
        }}
      />
    </header>
  );
}
