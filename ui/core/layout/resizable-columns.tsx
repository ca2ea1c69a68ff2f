import { useState, type ReactNode } from 'react';
import type { Layout, LayoutChangedMeta } from 'react-resizable-panels';
import { cn } from '../kit';
import { readColumnLayout, writeColumnLayout } from './column-storage';
import { ResizableHandle, ResizablePanel, ResizablePanelGroup } from './resizable';
import { useWideLayout } from './use-wide-layout';

export interface ResizableColumnsProps {
  id: string;
  left: ReactNode;
  right: ReactNode;
  middle?: ReactNode;
  middleDefault?: string;
  middleMin?: string;
  middleMax?: string;
  leftDefault?: string;
  leftMin?: string;
  leftMax?: string;
  className?: string;
  // "desktop" keeps the columns side by side at any width.
  layout?: 'responsive' | 'desktop';
}

export function ResizableColumns({
  id,
  left,
  right,
  middle,
  middleDefault,
  middleMin,
  middleMax,
  leftDefault = '42%',
  leftMin = '22%',
  leftMax = '72%',
  className,
  layout = 'responsive',
}: ResizableColumnsProps) {
  const wide = useWideLayout();
  // Read once per mount: a stored layout applies when the columns appear.
  const [stored] = useState(() => readColumnLayout(id));

  if (layout === 'responsive' && !wide) {
    return (
      <div className={cn('flex h-full flex-col overflow-y-auto', className)}>
        {left}
        {middle}
        {right}
      </div>
    );
  }

  // Only a drag by the operator is remembered; mounting or resizing the
  // window must not overwrite a stored choice.
  const onLayoutChanged = (changed: Layout, meta: LayoutChangedMeta) => {
    if (meta.isUserInteraction) writeColumnLayout(id, meta.requestedLayout ?? changed);
  };

  return (
    <ResizablePanelGroup
      id={`quarn-cols:${id}`}
      orientation="horizontal"
      defaultLayout={stored}
      onLayoutChanged={onLayoutChanged}
      className={className}
    >
      <ResizablePanel
        id="left"
        defaultSize={leftDefault}
        minSize={leftMin}
        maxSize={leftMax}
        className="h-full overflow-hidden"
      >
        {left}
      </ResizablePanel>
      {middle !== undefined && (
        <>
          <ResizableHandle withHandle />
          <ResizablePanel
            id="middle"
            defaultSize={middleDefault}
            minSize={middleMin}
            maxSize={middleMax}
            className="h-full overflow-hidden"
          >
            {middle}
          </ResizablePanel>
        </>
      )}
      <ResizableHandle withHandle />
      <ResizablePanel id="right" className="h-full overflow-hidden">
        {right}
      </ResizablePanel>
    </ResizablePanelGroup>
  );
}
