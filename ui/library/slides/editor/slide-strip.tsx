// The slide-deck editor's strip of slides down the left: a thumbnail per
// slide to pick it, dragged to reorder it, with its menu (duplicate, move,
// delete), and "Add slide" from a template or a copy of the slide on screen.
import { MoreHorizontalIcon, PlusIcon } from 'lucide-react';
import { useState } from 'react';
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '../../../core/kit';
import { SceneView } from '../../../present/renderers/scene-view';
import { SCENE_MAX_SCENES } from '../scene-types';
import { duplicateScene, SLIDE_TEMPLATES } from '../slide-templates';
import type { SlideDeckState } from './use-slide-deck';

// Only a thumbnail of this strip carries this type, so pictures dragged in
// from outside are never taken for a reorder.
const SLIDE_DRAG_TYPE = 'application/x-quarn-slide';

export function SlideStrip({ editor }: { editor: SlideDeckState }) {
  const { doc, index, scene } = editor;
  const [draggedSlide, setDraggedSlide] = useState<number | null>(null);
  return (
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
              editor.moveSlide(from, at);
            }}
            className={`group relative flex gap-1 rounded-md border p-1 ${at === index ? 'border-[#1ed760]' : 'border-transparent'}`}
          >
            <span className="w-4 text-xs text-muted-foreground">{at + 1}</span>
            <button
              type="button"
              aria-label={`Slide ${at + 1}`}
              className="min-w-0 flex-1"
              onClick={() => editor.goTo(at)}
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
                  onSelect={() => editor.duplicateSlideAt(at)}
                >
                  Duplicate
                </DropdownMenuItem>
                <DropdownMenuItem disabled={at === 0} onSelect={() => editor.moveSlide(at, at - 1)}>
                  Move up
                </DropdownMenuItem>
                <DropdownMenuItem
                  disabled={at === doc.scenes.length - 1}
                  onSelect={() => editor.moveSlide(at, at + 1)}
                >
                  Move down
                </DropdownMenuItem>
                <DropdownMenuSeparator />
                <DropdownMenuItem
                  disabled={doc.scenes.length <= 1}
                  onSelect={() => editor.removeSlide(at)}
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
            <DropdownMenuItem key={template.id} onSelect={() => editor.addSlide(template.scene)}>
              {template.name}
            </DropdownMenuItem>
          ))}
          <DropdownMenuItem onSelect={() => editor.addSlide(() => duplicateScene(scene))}>
            Copy of this slide
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
    </nav>
  );
}
