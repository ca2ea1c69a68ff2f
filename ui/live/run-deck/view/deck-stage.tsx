// What the live card shows as live: a Bible passage, a scene, a picture or
// video through the master media player, or the lyric stage.
import { BibleLiveStage, SceneView } from '../../../present/renderers';
import { MediaPlayer } from '../../../present/players';
import { LyricStage } from '../../../present/stage';
import type { RunDeckViewModel } from '../use-run-deck';

export function DeckStage({ deck }: { deck: RunDeckViewModel }) {
  const { stage, derived, transport } = deck;
  if (stage.kind === 'bible')
    return <BibleLiveStage live={stage.passage} look={derived.look} className="h-full w-full" />;
  if (stage.kind !== 'slide') return null;
  const { entry, slide, slideKey } = stage;
  if (slide.scene) return <SceneView scene={slide.scene} fit animate />;
  if (slide.media) {
    const video = slide.media.kind === 'video';
    return (
      <MediaPlayer
        kind={slide.media.kind}
        src={slide.media.src}
        title={entry.title !== '' ? entry.title : 'Media'}
        muted={video ? transport.deckMuted : undefined}
        outputMuted={video ? transport.projectorMuted : undefined}
        onClock={(clock) => deck.reportVideoClock(clock)}
        controls={video}
        held={stage.waiting}
        className="h-full w-full"
      />
    );
  }
  return (
    <LyricStage
      look={derived.look}
      lines={slide.lines}
      label={slide.label}
      slideKey={slideKey}
      effect={derived.look.effect}
      tempo={derived.tempo}
      fluidType
    />
  );
}
