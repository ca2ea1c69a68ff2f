// The look controls of the theme editor in three groups: background, text and
// motion. Wide screens show every group; phones show the one `section` names.
import { useId, type ReactNode } from 'react';
import { cn, Input, Slider } from '../../../core/kit';
import { ThemeSwatch } from '../theme-swatch';
import {
  CUSTOM_FONT_PX_MAX,
  CUSTOM_FONT_PX_MIN,
  DEFAULT_CUSTOM_FONT_PX,
  THEME_BACKGROUND_LABELS,
  THEME_BACKGROUNDS,
  THEME_EDITOR_EFFECTS,
  THEME_EFFECT_LABELS,
  THEME_FONT_FAMILIES,
  THEME_FONT_FAMILY_LABELS,
  THEME_FONT_SIZE_LABELS,
  THEME_FONT_SIZES,
  THEME_FONT_WEIGHT_LABELS,
  THEME_FONT_WEIGHTS,
  THEME_TEXT_CASE_LABELS,
  THEME_TEXT_CASES,
  THEME_TRANSITION_LABELS,
  THEME_TRANSITIONS,
  type ThemeLook,
} from '../theme-look';
import { ChoiceRow } from './choice-row';
import { ColorField } from './color-field';
import { ParticleControls } from './particle-controls';
import {
  chooseBackground,
  chooseEffect,
  chooseFontSize,
  customSizeFromText,
} from './theme-editor-state';

export const LOOK_CONTROL_SECTIONS = ['background', 'text', 'motion'] as const;
export type LookControlSection = (typeof LOOK_CONTROL_SECTIONS)[number];

const SECTION_HEADINGS: Record<LookControlSection, string> = {
  background: 'Background',
  text: 'Text',
  motion: 'Motion',
};

function Section({
  name,
  shown,
  children,
}: {
  name: LookControlSection;
  shown: boolean;
  children: ReactNode;
}) {
  const headingId = useId();
  return (
    <section
      aria-labelledby={headingId}
      data-section={name}
      className={cn('flex-col gap-5', shown ? 'flex' : 'hidden lg:flex')}
    >
      <h2 id={headingId} className="hidden text-xs font-semibold tracking-wide uppercase lg:block">
        {SECTION_HEADINGS[name]}
      </h2>
      {children}
    </section>
  );
}

function CustomSize({
  look,
  disabled,
  onChange,
}: {
  look: ThemeLook;
  disabled: boolean;
  onChange: (look: ThemeLook) => void;
}) {
  const label = 'Custom size (px)';
  const size = look.customFontPx;
  const setSize = (customFontPx: number | null) => onChange({ ...look, customFontPx });
  return (
    <div className="flex flex-col gap-2">
      <span className="text-sm font-medium">{label}</span>
      <div className="flex items-center gap-3">
        <Slider
          aria-label={label}
          min={CUSTOM_FONT_PX_MIN}
          max={CUSTOM_FONT_PX_MAX}
          step={1}
          // Clamped for the thumb only: the number field beside it shows what was typed.
          value={[
            Math.min(
              CUSTOM_FONT_PX_MAX,
              Math.max(CUSTOM_FONT_PX_MIN, size ?? DEFAULT_CUSTOM_FONT_PX),
            ),
          ]}
          disabled={disabled}
          onValueChange={([next]) => next !== undefined && setSize(next)}
          className="min-w-0 flex-1"
        />
        <Input
          type="number"
          aria-label={label}
          min={CUSTOM_FONT_PX_MIN}
          max={CUSTOM_FONT_PX_MAX}
          step={1}
          value={size ?? ''}
          disabled={disabled}
          onChange={(event) => setSize(customSizeFromText(event.target.value))}
          className="w-20 tabular-nums"
        />
      </div>
      <p className="text-xs text-muted-foreground">
        From 1 to 300 pixels, measured on a stage 1280 pixels wide.
      </p>
    </div>
  );
}

export function ThemeLookControls({
  look,
  disabled = false,
  onChange,
  section = 'background',
}: {
  look: ThemeLook;
  disabled?: boolean;
  onChange: (look: ThemeLook) => void;
  /** The group shown on phones. */
  section?: LookControlSection;
}) {
  return (
    <div className="flex flex-col gap-8">
      <Section name="background" shown={section === 'background'}>
        <ChoiceRow
          label="Background"
          values={THEME_BACKGROUNDS}
          labels={THEME_BACKGROUND_LABELS}
          value={look.background}
          disabled={disabled}
          onChange={(background) => onChange(chooseBackground(look, background))}
          decorate={(background) => (
            <ThemeSwatch look={{ ...look, background }} className="size-3.5" />
          )}
        />
        {look.background === 'custom' && (
          <div className="flex flex-col gap-2">
            <ColorField
              label="Custom color"
              value={look.customColor}
              disabled={disabled}
              onChange={(customColor) => onChange({ ...look, customColor })}
            />
            <p className="text-xs text-muted-foreground">
              Six-digit hex only. Projection uses this wash, not a raw CSS string.
            </p>
          </div>
        )}
      </Section>

      <Section name="text" shown={section === 'text'}>
        <ChoiceRow
          label="Lyric size"
          values={THEME_FONT_SIZES}
          labels={THEME_FONT_SIZE_LABELS}
          value={look.fontSize}
          disabled={disabled}
          onChange={(fontSize) => onChange(chooseFontSize(look, fontSize))}
        />
        {look.fontSize === 'custom' && (
          <CustomSize look={look} disabled={disabled} onChange={onChange} />
        )}
        <ChoiceRow
          label="Font"
          values={THEME_FONT_FAMILIES}
          labels={THEME_FONT_FAMILY_LABELS}
          value={look.fontFamily}
          disabled={disabled}
          onChange={(fontFamily) => onChange({ ...look, fontFamily })}
        />
        <ChoiceRow
          label="Weight"
          values={THEME_FONT_WEIGHTS}
          labels={THEME_FONT_WEIGHT_LABELS}
          value={look.fontWeight}
          disabled={disabled}
          onChange={(fontWeight) => onChange({ ...look, fontWeight })}
        />
        <ChoiceRow
          label="Letter case"
          values={THEME_TEXT_CASES}
          labels={THEME_TEXT_CASE_LABELS}
          value={look.textCase}
          disabled={disabled}
          onChange={(textCase) => onChange({ ...look, textCase })}
          hint="Normal keeps lyrics as written."
        />
      </Section>

      <Section name="motion" shown={section === 'motion'}>
        <ChoiceRow
          label="Transition"
          values={THEME_TRANSITIONS}
          labels={THEME_TRANSITION_LABELS}
          value={look.transition}
          disabled={disabled}
          onChange={(transition) => onChange({ ...look, transition })}
        />
        <ChoiceRow
          label="Motion effect"
          values={THEME_EDITOR_EFFECTS}
          labels={THEME_EFFECT_LABELS}
          // A stored continuous scroll is drawn as no effect, so it shows as "Off".
          value={look.effect === 'karaoke' ? 'karaoke' : 'none'}
          disabled={disabled}
          onChange={(effect) => onChange(chooseEffect(look, effect))}
          hint="Karaoke lights words on the beat as you advance slides."
        />
        <ParticleControls
          particle={look.particle}
          disabled={disabled}
          onChange={(particle) => onChange({ ...look, particle })}
        />
      </Section>
    </div>
  );
}
