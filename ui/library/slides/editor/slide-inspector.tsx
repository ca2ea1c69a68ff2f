// The editor's right-hand panel: the selected item's style, its layer and
// the slide's background.
import type { ReactNode } from 'react';
import { Button, Input, Label, Slider, Textarea } from '../../../core/kit';
import { THEME_BACKGROUND_LABELS, type ThemeRecord } from '../../themes/theme-look';
import type { ElementLayerMove } from '../element-frames';
import {
  SCENE_FONTS,
  type SceneElement,
  type SceneTextElement,
  type SlideScene,
} from '../scene-types';

export const SWATCHES = [
  '#ffffff',
  '#d4d4d8',
  '#71717a',
  '#000000',
  '#1ed760',
  '#60a5fa',
  '#fbbf24',
  '#f87171',
];
const WEIGHTS = [
  ['regular', 'Regular'],
  ['medium', 'Medium'],
  ['semibold', 'Semibold'],
  ['bold', 'Bold'],
] as const;
const BUILT_IN = ['void', 'navy', 'signal', 'mist'] as const;
const HEX = /^#[0-9a-fA-F]{6}$/;

export interface SlideInspectorProps {
  scene: SlideScene;
  selected: SceneElement | null;
  themes: ThemeRecord[];
  onElement: (
    id: string,
    change: (element: SceneElement) => SceneElement,
    key?: string | null,
  ) => void;
  onScene: (change: (scene: SlideScene) => SlideScene, key?: string | null) => void;
  onLayer: (id: string, where: ElementLayerMove) => void;
  onDuplicate: (element: SceneElement) => void;
  onDelete: (id: string) => void;
  onReplaceImage: (id: string) => void;
  onUploadBackground: () => void;
  onUseAsBackground: (element: SceneElement) => void;
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-2 border-b pb-3">
      <h2 className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">
        {title}
      </h2>
      {children}
    </section>
  );
}

function ColorField({
  label,
  value,
  onChange,
  onClear,
}: {
  label: string;
  value: string;
  onChange: (color: string) => void;
  onClear?: () => void;
}) {
  return (
    <div className="flex flex-col gap-1">
      <Label>{label}</Label>
      <div className="flex items-center gap-1">
        <input
          type="color"
          aria-label={`${label} colour`}
          value={value}
          onChange={(event) => onChange(event.target.value.toLowerCase())}
        />
        <Input
          aria-label={`${label} hex`}
          key={value}
          defaultValue={value}
          className="h-7 w-24"
          onBlur={(event) => {
            if (HEX.test(event.target.value)) onChange(event.target.value.toLowerCase());
            else event.target.value = value;
          }}
        />
        {onClear ? (
          <Button variant="ghost" size="sm" onClick={onClear}>
            Clear
          </Button>
        ) : null}
      </div>
      <div className="flex gap-1">
        {SWATCHES.map((swatch) => (
          <button
            key={swatch}
            type="button"
            aria-label={swatch}
            className="size-5 rounded border"
            style={{ backgroundColor: swatch }}
            onClick={() => onChange(swatch)}
          />
        ))}
      </div>
    </div>
  );
}

function Choice<T extends string>({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: T;
  options: readonly (readonly [T, string])[];
  onChange: (value: T) => void;
}) {
  return (
    <label className="flex flex-col gap-1 text-sm">
      {label}
      <select
        className="h-8 rounded-md border bg-background px-2"
        value={value}
        onChange={(event) => onChange(event.target.value as T)}
      >
        {options.map(([id, text]) => (
          <option key={id} value={id}>
            {text}
          </option>
        ))}
      </select>
    </label>
  );
}

function TextInspector({
  element,
  onElement,
}: {
  element: SceneTextElement;
  onElement: SlideInspectorProps['onElement'];
}) {
  const set = (changes: Partial<SceneTextElement>, key: string | null = null) =>
    onElement(element.id, (current) => ({ ...current, ...changes }) as SceneElement, key);
  return (
    <Section title="Text">
      <label className="flex flex-col gap-1 text-sm">
        Content
        <Textarea
          value={element.text}
          maxLength={1000}
          onChange={(event) => set({ text: event.target.value }, `text:${element.id}`)}
        />
      </label>
      <Choice
        label="Font"
        value={element.font}
        options={SCENE_FONTS.map((font) => [font.id, font.label] as const)}
        onChange={(font) => set({ font })}
      />
      <Choice
        label="Weight"
        value={element.weight}
        options={WEIGHTS}
        onChange={(weight) => set({ weight })}
      />
      {/* Not a <label>: a click on the slider inside one would move focus to the number field. */}
      <div className="flex flex-col gap-1 text-sm">
        Size
        <div className="flex items-center gap-2">
          <Input
            key={element.size}
            type="number"
            aria-label="Size"
            min={12}
            max={400}
            defaultValue={element.size}
            className="h-7 w-20"
            onBlur={(event) => {
              const size = Math.round(Number(event.target.value));
              set({
                size: Number.isFinite(size) ? Math.min(400, Math.max(12, size)) : element.size,
              });
            }}
          />
          <Slider
            aria-label="Size slider"
            min={12}
            max={400}
            value={[element.size]}
            className="flex-1"
            onValueChange={([size]) => size !== undefined && set({ size }, `size:${element.id}`)}
          />
        </div>
      </div>
      <ColorField
        label="Color"
        value={element.color}
        onChange={(color) => set({ color }, `color:${element.id}`)}
      />
      <ColorField
        label="Background"
        value={element.background ?? '#000000'}
        onChange={(background) => set({ background }, `background:${element.id}`)}
        onClear={() => set({ background: null })}
      />
      <Choice
        label="Horizontal alignment"
        value={element.align}
        options={
          [
            ['left', 'Left'],
            ['center', 'Center'],
            ['right', 'Right'],
          ] as const
        }
        onChange={(align) => set({ align })}
      />
      <Choice
        label="Vertical alignment"
        value={element.valign}
        options={
          [
            ['top', 'Top'],
            ['middle', 'Middle'],
            ['bottom', 'Bottom'],
          ] as const
        }
        onChange={(valign) => set({ valign })}
      />
      <div className="flex gap-2">
        <Button
          variant={element.italic ? 'default' : 'outline'}
          size="sm"
          aria-pressed={element.italic}
          onClick={() => set({ italic: !element.italic })}
        >
          Italic
        </Button>
        <Button
          variant={element.shadow ? 'default' : 'outline'}
          size="sm"
          aria-pressed={element.shadow}
          onClick={() => set({ shadow: !element.shadow })}
        >
          Shadow
        </Button>
      </div>
    </Section>
  );
}

export function SlideInspector(props: SlideInspectorProps) {
  const { scene, selected, themes, onElement, onScene } = props;
  const background = scene.background;
  const ownThemes = themes.filter((theme) => !theme.isDefault);
  return (
    <aside
      aria-label="Inspector"
      className="flex w-72 shrink-0 flex-col gap-3 overflow-y-auto border-l p-3"
    >
      {selected?.type === 'text' ? (
        <TextInspector element={selected} onElement={onElement} />
      ) : null}
      {selected?.type === 'image' ? (
        <Section title="Image">
          <Choice
            label="Image fit"
            value={selected.fit}
            options={
              [
                ['cover', 'Fill'],
                ['contain', 'Fit'],
              ] as const
            }
            onChange={(fit) =>
              onElement(selected.id, (current) => ({ ...current, fit }) as SceneElement)
            }
          />
          <div className="flex gap-2">
            <Button variant="outline" size="sm" onClick={() => props.onReplaceImage(selected.id)}>
              Replace
            </Button>
            <Button variant="outline" size="sm" onClick={() => props.onUseAsBackground(selected)}>
              Use as background
            </Button>
          </div>
        </Section>
      ) : null}
      {selected !== null ? (
        <Section title="Arrange">
          <div className="grid grid-cols-2 gap-1">
            <Button variant="outline" size="sm" onClick={() => props.onLayer(selected.id, 'front')}>
              Bring to front
            </Button>
            <Button
              variant="outline"
              size="sm"
              onClick={() => props.onLayer(selected.id, 'forward')}
            >
              Bring forward
            </Button>
            <Button
              variant="outline"
              size="sm"
              onClick={() => props.onLayer(selected.id, 'backward')}
            >
              Send backward
            </Button>
            <Button variant="outline" size="sm" onClick={() => props.onLayer(selected.id, 'back')}>
              Send to back
            </Button>
            <Button variant="outline" size="sm" onClick={() => props.onDuplicate(selected)}>
              Duplicate
            </Button>
            <Button variant="outline" size="sm" onClick={() => props.onDelete(selected.id)}>
              Delete
            </Button>
          </div>
        </Section>
      ) : null}
      <Section title="Slide background">
        <Choice
          label="Background type"
          value={background.type}
          options={
            [
              ['theme', 'Theme'],
              ['color', 'Color'],
              ['image', 'Image'],
            ] as const
          }
          onChange={(type) => {
            if (type === 'color')
              onScene((entry) => ({ ...entry, background: { type: 'color', color: '#0a0a0a' } }));
            else if (type === 'theme')
              onScene((entry) => ({
                ...entry,
                background: { type: 'theme', background: 'void', themeId: null, customColor: null },
              }));
            else props.onUploadBackground();
          }}
        />
        {background.type === 'theme' ? (
          <div className="flex flex-col gap-1">
            <div className="grid grid-cols-2 gap-1">
              {BUILT_IN.map((id) => (
                <Button
                  key={id}
                  size="sm"
                  variant={
                    background.background === id && background.themeId === null
                      ? 'default'
                      : 'outline'
                  }
                  onClick={() =>
                    onScene((entry) => ({
                      ...entry,
                      background: {
                        type: 'theme',
                        background: id,
                        themeId: null,
                        customColor: null,
                      },
                    }))
                  }
                >
                  {THEME_BACKGROUND_LABELS[id]}
                </Button>
              ))}
            </div>
            {ownThemes.length > 0 ? <Label>From your themes</Label> : null}
            {ownThemes.map((theme) => (
              <Button
                key={theme.id}
                size="sm"
                variant={background.themeId === theme.id ? 'default' : 'outline'}
                onClick={() =>
                  onScene((entry) => ({
                    ...entry,
                    background: {
                      type: 'theme',
                      background: theme.background,
                      themeId: theme.id,
                      customColor: theme.background === 'custom' ? theme.customColor : null,
                    },
                  }))
                }
              >
                {theme.title}
              </Button>
            ))}
          </div>
        ) : null}
        {background.type === 'color' ? (
          <ColorField
            label="Color"
            value={background.color}
            onChange={(color) =>
              onScene((entry) => ({ ...entry, background: { type: 'color', color } }), 'bg-color')
            }
          />
        ) : null}
        {background.type === 'image' ? (
          <>
            <Choice
              label="Background fit"
              value={background.fit}
              options={
                [
                  ['cover', 'Fill'],
                  ['contain', 'Fit'],
                ] as const
              }
              onChange={(fit) =>
                onScene((entry) => ({ ...entry, background: { ...background, fit } }))
              }
            />
            <div className="flex flex-col gap-1 text-sm">
              Darken
              <Slider
                aria-label="Darken"
                min={0}
                max={80}
                step={5}
                value={[background.dim]}
                onValueChange={([dim]) =>
                  dim !== undefined &&
                  onScene((entry) => ({ ...entry, background: { ...background, dim } }), 'bg-dim')
                }
              />
            </div>
          </>
        ) : null}
        <Button variant="outline" size="sm" onClick={props.onUploadBackground}>
          {background.type === 'image' ? 'Replace image' : 'Upload image'}
        </Button>
      </Section>
      {selected === null ? (
        <p className="text-sm text-muted-foreground">
          Select a text box or image to style it. Drag images from your computer onto the slide,
          double-click text to type, hold Alt to move without snapping.
        </p>
      ) : null}
    </aside>
  );
}
