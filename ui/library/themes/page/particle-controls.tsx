// The particle layer's settings. Their fields are shown only while the layer is on.
import { useId } from 'react';
import { Label, Switch } from '../../../core/kit';
import { normalizeParticleSettings } from '../look-reader';
import {
  PARTICLE_COLOR_MODE_LABELS,
  PARTICLE_COLOR_MODES,
  PARTICLE_DENSITIES,
  PARTICLE_DENSITY_LABELS,
  PARTICLE_KIND_LABELS,
  PARTICLE_KINDS,
  PARTICLE_MOTION_LABELS,
  PARTICLE_MOTIONS,
  PARTICLE_SHAPE_LABELS,
  PARTICLE_SHAPES,
  PARTICLE_SIZE_LABELS,
  PARTICLE_SIZES,
  PARTICLE_SPEED_LABELS,
  PARTICLE_SPEED_PRESETS,
  type ParticleSettings,
} from '../theme-look';
import { ChoiceRow } from './choice-row';
import { ColorField } from './color-field';
import { SliderField } from './slider-field';
import { chooseParticleColorMode } from './theme-editor-state';

export function ParticleControls({
  particle,
  disabled = false,
  onChange,
}: {
  particle: ParticleSettings;
  disabled?: boolean;
  onChange: (particle: ParticleSettings) => void;
}) {
  const switchId = useId();
  const set = (patch: Partial<ParticleSettings>) => onChange({ ...particle, ...patch });
  // Turning the layer on starts from the defaults the reader gives an enabled layer.
  const toggle = (enabled: boolean) =>
    onChange(
      enabled
        ? normalizeParticleSettings({ ...particle, enabled: true })
        : { ...particle, enabled },
    );

  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-start justify-between gap-4">
        <div className="flex flex-col gap-1">
          <span className="text-sm font-medium">Particles</span>
          <p className="text-xs text-muted-foreground">
            Soft shapes behind lyrics on screens and previews.
          </p>
        </div>
        <div className="flex items-center gap-2">
          <Switch
            id={switchId}
            checked={particle.enabled}
            disabled={disabled}
            onCheckedChange={toggle}
          />
          <Label htmlFor={switchId}>Particles on</Label>
        </div>
      </div>
      {particle.enabled && (
        <>
          <ChoiceRow
            label="Motion"
            values={PARTICLE_MOTIONS}
            labels={PARTICLE_MOTION_LABELS}
            value={particle.motion}
            disabled={disabled}
            onChange={(motion) => set({ motion })}
          />
          <ChoiceRow
            label="Particle type"
            values={PARTICLE_KINDS}
            labels={PARTICLE_KIND_LABELS}
            value={particle.kind}
            disabled={disabled}
            onChange={(kind) => set({ kind })}
          />
          {particle.kind === 'shapes' && (
            <ChoiceRow
              label="Shape"
              values={PARTICLE_SHAPES}
              labels={PARTICLE_SHAPE_LABELS}
              value={particle.shape}
              disabled={disabled}
              onChange={(shape) => set({ shape })}
            />
          )}
          <ChoiceRow
            label="Color"
            values={PARTICLE_COLOR_MODES}
            labels={PARTICLE_COLOR_MODE_LABELS}
            value={particle.colorMode}
            disabled={disabled}
            onChange={(colorMode) => onChange(chooseParticleColorMode(particle, colorMode))}
          />
          {particle.colorMode === 'custom' && (
            <ColorField
              label="Custom particle color"
              value={particle.color}
              disabled={disabled}
              onChange={(color) => set({ color })}
            />
          )}
          <SliderField
            label="Opacity"
            min={10}
            max={90}
            step={1}
            value={particle.opacity}
            shown={`${particle.opacity}%`}
            disabled={disabled}
            onChange={(opacity) => set({ opacity })}
          />
          <ChoiceRow
            label="Density"
            values={PARTICLE_DENSITIES}
            labels={PARTICLE_DENSITY_LABELS}
            value={particle.density}
            disabled={disabled}
            onChange={(density) => set({ density })}
          />
          <ChoiceRow
            label="Size"
            values={PARTICLE_SIZES}
            labels={PARTICLE_SIZE_LABELS}
            value={particle.size}
            disabled={disabled}
            onChange={(size) => set({ size })}
          />
          <ChoiceRow
            label="Effect speed"
            values={PARTICLE_SPEED_PRESETS}
            labels={PARTICLE_SPEED_LABELS}
            value={particle.speedPreset}
            disabled={disabled}
            onChange={(speedPreset) => set({ speedPreset })}
          />
          <SliderField
            label="Speed multiplier"
            min={0.25}
            max={3}
            step={0.05}
            value={particle.speedMultiplier}
            shown={`${particle.speedMultiplier.toFixed(2)}×`}
            disabled={disabled}
            onChange={(speedMultiplier) =>
              set({ speedMultiplier: Math.round(speedMultiplier * 100) / 100 })
            }
          />
        </>
      )}
    </div>
  );
}
