// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { TAG_COLOR_SWATCHES, tagColorHex } from './tag-colors';
import { filterByTitle, filterProgramsByTitle, mediaKindLabel } from './title-filter';
import { ProgramDateTile, RoundAddButton, RunDateBadge, SegmentedTabs } from './widgets';

afterEach(cleanup);

describe('list helpers', () => {
  it('draws unknown tag colours as blue and keeps the swatch order', () => {
    expect(TAG_COLOR_SWATCHES.map((swatch) => swatch.key)).toEqual([
      'blue',
      'cyan',
      'teal',
      'green',
      'amber',
      'orange',
      'red',
      'pink',
    ]);
    expect(tagColorHex('pink')).toBe('#ec4899');
    expect(tagColorHex('purple')).toBe('#3b82f6');
  });

  it('filters by title with at most 80 characters of the query', () => {
    const items = [{ title: 'Welcome Slide' }, { title: 'Offering' }];
    expect(filterByTitle(items, 'SLIDE')).toEqual([{ title: 'Welcome Slide' }]);
    expect(filterByTitle(items, '   ')).toEqual(items);
    expect(filterByTitle([{ title: 'a'.repeat(80) }], 'a'.repeat(81))).toHaveLength(1);
    expect(filterProgramsByTitle([{ title: 'Easter' }], '  EAST  ')).toHaveLength(1);
    expect(['video', 'deck', 'slides', 'audio', 'image', 'other'].map(mediaKindLabel)).toEqual([
      'Video',
      'Deck',
      'Slides',
      'Audio',
      'Image',
      'Image',
    ]);
  });
});

describe('list widgets', () => {
  it('shows a date tile or a calendar, and no badge without a date', () => {
    const { container } = render(
      <>
        <ProgramDateTile scheduledOn="2026-07-04" />
        <RunDateBadge scheduledOn={null} />
      </>,
    );
    expect(container.textContent).toBe('4JUL');
    expect(container.querySelector('[data-slot="badge"]')).toBeNull();
  });

  it('tints a near run date and mutes a past one', () => {
    const now = new Date(2026, 0, 10, 9);
    render(
      <>
        <RunDateBadge scheduledOn="2026-01-10" now={now} />
        <RunDateBadge scheduledOn="2026-01-01" now={now} />
      </>,
    );
    expect(screen.getByText('Today').getAttribute('data-tone')).toBe('soon');
    expect(screen.getByText('9 days ago').getAttribute('data-tone')).toBe('past');
  });

  it('moves the tab choice with the arrow keys, wrapping, and Home and End', () => {
    function Tabs() {
      const [value, setValue] = useState<'songs' | 'media' | 'slides'>('songs');
      return (
        <SegmentedTabs
          idPrefix="library"
          label="Library"
          value={value}
          onChange={setValue}
          tabs={[
            { value: 'songs', label: 'Songs', count: 3 },
            { value: 'media', label: 'Media' },
            { value: 'slides', label: 'Slides' },
          ]}
        />
      );
    }
    render(<Tabs />);
    const selected = () => screen.getByRole('tab', { selected: true });
    expect(selected().id).toBe('library-tab-songs');
    expect(selected().getAttribute('aria-controls')).toBe('library-panel-songs');
    expect(selected().textContent).toBe('Songs3');

    const steps: [string, string][] = [
      ['ArrowLeft', 'Slides'],
      ['ArrowRight', 'Songs'],
      ['ArrowRight', 'Media'],
      ['End', 'Slides'],
      ['Home', 'Songs'],
    ];
    for (const [key, expected] of steps) {
      fireEvent.keyDown(selected(), { key });
      expect(selected().textContent).toContain(expected);
      expect(document.activeElement).toBe(selected());
      expect(selected().tabIndex).toBe(0);
    }
  });

  it('holds the round add button while pending', () => {
    render(<RoundAddButton label="Add song" pending />);
    const button = screen.getByRole('button', { name: 'Add song' });
    expect((button as HTMLButtonElement).disabled).toBe(true);
    expect(button.getAttribute('aria-busy')).toBe('true');
  });
});
