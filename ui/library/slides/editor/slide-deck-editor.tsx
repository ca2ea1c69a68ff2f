// The slide-deck editor: slide strip, stage and inspector over one undo
// history, with a local draft of unsaved work and a prompt before leaving it.
// This file lays the page out; its state and edits are in use-slide-deck.ts,
// pictures coming in in use-slide-images.ts, the keys and paste in
// use-editor-keys.ts, the top bar in slide-deck-toolbar.tsx and the strip in
// slide-strip.tsx. Dragging and resizing items happens in slide-stage.tsx.
import type { ReactNode } from 'react';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../../../core/kit';
import type { ThemeRecord } from '../../themes/theme-look';
import { SlideDeckToolbar } from './slide-deck-toolbar';
import { SlideInspector } from './slide-inspector';
import { SlideStage } from './slide-stage';
import { SlideStrip } from './slide-strip';
import { useEditorKeys } from './use-editor-keys';
import { useSlideDeck, type SlideDeckSource } from './use-slide-deck';

export interface SlideDeckEditorProps extends SlideDeckSource {
  themes: ThemeRecord[];
  backLink: { to: string; label: string };
}

export function SlideDeckEditor({ themes, backLink, ...source }: SlideDeckEditorProps) {
  const editor = useSlideDeck(source);
  useEditorKeys(editor);
  const { doc, scene, selected, blocker, pictures } = editor;

  return (
    <div data-screen="SlideDeckEditorPage" className="flex h-full w-full flex-col">
      <SlideDeckToolbar editor={editor} backLink={backLink} fileInputRef={pictures.fileInputRef} />

      <div className="flex min-h-0 flex-1">
        <SlideStrip editor={editor} />

        <main className="flex min-w-0 flex-1 items-center justify-center overflow-auto bg-black/40 p-6">
          <div className="w-full max-w-5xl">
            <SlideStage
              scene={scene}
              selectedId={selected?.id ?? null}
              editingId={editor.editingId}
              onSelect={editor.select}
              onDragStart={editor.onDragStart}
              onDragBox={editor.onDragBox}
              onDragEnd={editor.onDragEnd}
              onEditText={editor.setEditingId}
              onTextChange={editor.setText}
              onTextDone={editor.finishText}
              onDropFiles={(files, at) => void pictures.uploadFiles(files, at)}
            />
          </div>
        </main>

        <SlideInspector
          scene={scene}
          selected={selected}
          themes={themes}
          onElement={editor.updateElement}
          onScene={editor.updateScene}
          onLayer={editor.layer}
          onDuplicate={editor.duplicateItem}
          onDelete={editor.deleteItem}
          onReplaceImage={(id) => pictures.pickImages({ kind: 'item', id })}
          onUploadBackground={() => pictures.pickImages({ kind: 'background' })}
          onUseAsBackground={editor.makeBackground}
        />
      </div>

      <LeavePrompt
        open={blocker.status === 'blocked'}
        title={doc.title.trim()}
        onKeep={() => blocker.reset?.()}
        onDiscard={editor.discardAndLeave}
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
