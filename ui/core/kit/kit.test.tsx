// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Button } from './button';
import { Dialog, DialogContent, DialogTitle } from './dialog';
import { ErrorState } from './error-state';
import { FilePicker } from './file-picker';
import { MobileActionSheet, type MobileAction } from './mobile-action-sheet';
import { showActionError } from './show-action-error';
import { Slider } from './slider';
import { TextLimitNotice, useTextLimit } from './text-limit';
import { Toaster } from './toaster';

afterEach(cleanup);

describe('Button', () => {
  it('refuses presses and says it is busy while pending', () => {
    const onClick = vi.fn();
    render(
      <Button pending onClick={onClick}>
        Save
      </Button>,
    );
    const button = screen.getByRole('button', { name: 'Save' });
    expect(button).toHaveProperty('disabled', true);
    expect(button.getAttribute('aria-busy')).toBe('true');
    expect(button.getAttribute('data-pending')).toBe('true');
    fireEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
  });

  it('carries its variant and size for styling, and renders a child link in its place', () => {
    render(
      <Button asChild variant="outline" size="sm">
        <a href="#/app/songs">Songs</a>
      </Button>,
    );
    const link = screen.getByRole('link', { name: 'Songs' });
    expect(link.getAttribute('data-slot')).toBe('button');
    expect(link.getAttribute('data-variant')).toBe('outline');
    expect(link.getAttribute('data-size')).toBe('sm');
  });
});

describe('Slider', () => {
  // jsdom has no ResizeObserver; the slider's thumbs measure themselves with one.
  window.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };

  it.each([
    ['one value', { value: [40] }, [['0', '100', '40']]],
    [
      'no value',
      {},
      [
        ['0', '100', '0'],
        ['0', '100', '100'],
      ],
    ],
    [
      'two values in a range',
      { min: 10, max: 90, defaultValue: [20, 60] },
      [
        ['10', '90', '20'],
        ['10', '90', '60'],
      ],
    ],
  ])('draws its parts with one named thumb per value: %s', (_, props, thumbs) => {
    render(<Slider aria-label="Level" {...props} />);
    const root = document.querySelector('[data-slot="slider"]')!;
    expect(
      root.querySelector('[data-slot="slider-track"] [data-slot="slider-range"]'),
    ).not.toBeNull();
    expect(
      screen
        .getAllByRole('slider', { name: 'Level' })
        .map((thumb) => [
          thumb.getAttribute('aria-valuemin'),
          thumb.getAttribute('aria-valuemax'),
          thumb.getAttribute('aria-valuenow'),
        ]),
    ).toEqual(thumbs);
    expect(root.querySelectorAll('[data-slot="slider-thumb"]')).toHaveLength(thumbs.length);
  });

  it('moves by its step with the arrow keys and reports the new value', () => {
    function Controlled() {
      const [value, setValue] = useState([50]);
      return (
        <Slider
          aria-label="Opacity"
          min={10}
          max={90}
          step={5}
          value={value}
          onValueChange={setValue}
        />
      );
    }
    render(<Controlled />);
    const thumb = screen.getByRole('slider', { name: 'Opacity' });
    fireEvent.keyDown(thumb, { key: 'ArrowRight' });
    expect(thumb.getAttribute('aria-valuenow')).toBe('55');
    fireEvent.keyDown(thumb, { key: 'End' });
    expect(thumb.getAttribute('aria-valuenow')).toBe('90');
  });
});

describe('useTextLimit', () => {
  function LimitedField({ start }: { start: string }) {
    const limit = useTextLimit(10);
    const [value, setValue] = useState(start);
    return (
      <>
        <textarea
          aria-label="Words"
          {...limit.field}
          value={value}
          onChange={(event) => {
            limit.follow(event.target.value);
            setValue(event.target.value);
          }}
        />
        <TextLimitNotice notice={limit.notice} />
      </>
    );
  }
  const paste = (field: HTMLTextAreaElement, text: string) =>
    fireEvent.paste(field, { clipboardData: { getData: () => text } });

  it.each([
    [
      'into an empty field',
      '',
      [0, 0],
      'abcdefghijkl',
      'Only the first 10 characters fit; 2 were left out.',
    ],
    [
      'after text already there',
      'abcdefgh',
      [8, 8],
      'xyz',
      'Only the first 10 characters fit; 1 was left out.',
    ],
    ['over a selection it replaces', 'abcdefgh', [2, 8], 'uvwxyz', ''],
    ['with CR LF line breaks', 'abcd', [4, 4], 'ef\r\ngh\r\n', ''],
  ])('says what a paste %s loses', (_, start, [from, to], text, notice) => {
    render(<LimitedField start={start} />);
    const field = screen.getByLabelText<HTMLTextAreaElement>('Words');
    expect(field.maxLength).toBe(10);
    field.setSelectionRange(from!, to!);
    paste(field, text);
    expect(screen.queryByRole('status')?.textContent ?? '').toBe(notice);
  });

  it('keeps the notice while the field is full and drops it once text is taken out', () => {
    render(<LimitedField start="" />);
    const field = screen.getByLabelText<HTMLTextAreaElement>('Words');
    paste(field, 'a'.repeat(25));
    fireEvent.change(field, { target: { value: 'a'.repeat(10) } });
    expect(screen.getByRole('status').textContent).toBe(
      'Only the first 10 characters fit; 15 were left out.',
    );
    fireEvent.change(field, { target: { value: 'a'.repeat(9) } });
    expect(screen.queryByRole('status')).toBeNull();
  });
});

describe('ErrorState', () => {
  it.each([
    ['', 'Unable to load'],
    ['Media folder missing', 'Media folder missing'],
  ])('shows %j as %j and retries on "Try again"', (message, shown) => {
    const onRetry = vi.fn();
    render(<ErrorState message={message} onRetry={onRetry} />);
    const alert = screen.getByRole('alert');
    expect(alert.textContent).toContain(shown);
    fireEvent.click(within(alert).getByRole('button', { name: 'Try again' }));
    expect(onRetry).toHaveBeenCalledOnce();
  });
});

describe('showActionError', () => {
  it('announces the message in a toast', async () => {
    render(<Toaster />);
    act(() => showActionError('Could not save theme.'));
    expect(await screen.findByText('Could not save theme.')).toBeTruthy();
  });
});

function SheetHarness({ actions }: { actions: readonly MobileAction[] }) {
  const [open, setOpen] = useState(true);
  const [dialogOpen, setDialogOpen] = useState(false);
  return (
    <>
      <span data-testid="sheet-state">{open ? 'open' : 'closed'}</span>
      <button onClick={() => setDialogOpen(true)}>open rename</button>
      <MobileActionSheet
        open={open}
        onOpenChange={setOpen}
        title="Amazing Grace"
        actions={actions}
      />
      <Dialog open={dialogOpen} onOpenChange={setDialogOpen}>
        <DialogContent>
          <DialogTitle>Rename</DialogTitle>
          <input aria-label="New name" />
        </DialogContent>
      </Dialog>
    </>
  );
}

const icon = <svg aria-hidden />;

describe('FilePicker', () => {
  it('hands over the picked file and empties itself, so the same file may be picked again', () => {
    const onFile = vi.fn();
    render(<FilePicker aria-label="Audio file" accept=".mp3" onFile={onFile} />);
    const input = screen.getByLabelText<HTMLInputElement>('Audio file');
    expect(input.type).toBe('file');
    expect(input.hidden).toBe(true);
    const written: string[] = [];
    Object.defineProperty(input, 'value', {
      get: () => '',
      set: (text: string) => written.push(text),
    });
    const file = new File(['x'], 'walk.mp3', { type: 'audio/mpeg' });
    fireEvent.change(input, { target: { files: [file] } });
    fireEvent.change(input, { target: { files: [file] } });
    // A cancelled chooser hands over nothing.
    fireEvent.change(input, { target: { files: [] } });
    expect(onFile.mock.calls).toEqual([[file], [file]]);
    expect(written).toEqual(['', '', '']);
  });
});

describe('MobileActionSheet', () => {
  it('leaves hidden actions out and lists destructive ones in their own group', () => {
    const onDelete = vi.fn();
    render(
      <SheetHarness
        actions={[
          { key: 'edit', label: 'Edit', icon },
          { key: 'secret', label: 'Secret', icon, hidden: true },
          { key: 'delete', label: 'Delete', icon, destructive: true, onSelect: onDelete },
        ]}
      />,
    );
    const sheet = screen.getByRole('dialog', { name: 'Amazing Grace' });
    const lists = within(sheet).getAllByRole('list');
    expect(
      lists.map((list) =>
        within(list)
          .queryAllByRole('button')
          .map((b) => b.textContent),
      ),
    ).toEqual([['Edit'], ['Delete']]);
    expect(within(sheet).getByText('Actions for Amazing Grace')).toBeTruthy();
    fireEvent.click(within(sheet).getByRole('button', { name: 'Delete' }));
    expect(onDelete).toHaveBeenCalledOnce();
    expect(screen.getByTestId('sheet-state').textContent).toBe('closed');
  });

  it('shows its title and empty lists when every action is hidden', () => {
    render(<SheetHarness actions={[{ key: 'edit', label: 'Edit', icon, hidden: true }]} />);
    const sheet = screen.getByRole('dialog', { name: 'Amazing Grace' });
    const lists = within(sheet).getAllByRole('list', { hidden: true });
    expect(lists).toHaveLength(2);
    expect(within(sheet).queryAllByRole('button')).toHaveLength(0);
  });

  it('opens choices in place, goes back, and starts from the first list after closing', () => {
    const pickBlue = vi.fn();
    const actions: MobileAction[] = [
      {
        key: 'colour',
        label: 'Colour',
        icon,
        choices: [
          { key: 'red', label: 'Red', swatch: '#f00', selected: true, onSelect: vi.fn() },
          { key: 'blue', label: 'Blue', swatch: '#00f', onSelect: pickBlue },
        ],
      },
    ];
    function Reopenable() {
      const [open, setOpen] = useState(true);
      return (
        <>
          <button onClick={() => setOpen(true)}>reopen</button>
          <MobileActionSheet open={open} onOpenChange={setOpen} title="Tag" actions={actions} />
        </>
      );
    }
    render(<Reopenable />);
    fireEvent.click(screen.getByRole('button', { name: 'Colour' }));
    const sheet = screen.getByRole('dialog', { name: 'Colour' });
    expect(within(sheet).getByRole('button', { name: 'Red' }).getAttribute('aria-pressed')).toBe(
      'true',
    );
    fireEvent.click(within(sheet).getByRole('button', { name: 'Back' }));
    expect(screen.getByRole('dialog', { name: 'Tag' })).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Colour' }));
    fireEvent.click(screen.getByRole('button', { name: 'Blue' }));
    expect(pickBlue).toHaveBeenCalledOnce();
    expect(screen.queryByRole('dialog')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'reopen' }));
    expect(screen.getByRole('dialog', { name: 'Tag' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Colour' })).toBeTruthy();
  });

  it('lets a dialog on top take Escape and presses without closing the sheet', () => {
    render(<SheetHarness actions={[{ key: 'edit', label: 'Edit', icon }]} />);
    // Opened after the sheet, as a dialog started from it would be.
    fireEvent.click(screen.getByRole('button', { name: 'open rename', hidden: true }));
    const field = screen.getByRole('textbox', { name: 'New name' });
    fireEvent.pointerDown(field);
    expect(screen.getByTestId('sheet-state').textContent).toBe('open');

    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Rename' })).toBeNull();
    expect(screen.getByTestId('sheet-state').textContent).toBe('open');

    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    expect(screen.getByTestId('sheet-state').textContent).toBe('closed');
  });
});
