// "Auto slice": asks how many lyric lines go on each slide, and keeps the
// dialog open with the reason when the number is refused.
import { useId, useState } from 'react';
import { Button } from '../../../core/kit/button';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../../../core/kit/dialog';
import { Input } from '../../../core/kit/input';
import { Label } from '../../../core/kit/label';

export interface AutoSliceDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Throws when the lines-per-slide text is refused. */
  onSlice: (linesPerSlide: string) => void;
}

export function AutoSliceDialog({ open, onOpenChange, onSlice }: AutoSliceDialogProps) {
  const fieldId = useId();
  const hintId = useId();
  const [linesPerSlide, setLinesPerSlide] = useState('1');
  const [error, setError] = useState('');

  const slice = () => {
    try {
      onSlice(linesPerSlide);
      setError('');
      onOpenChange(false);
    } catch (thrown) {
      const message = thrown instanceof Error ? thrown.message : '';
      setError(message || 'Lines per slide must be 1 to 12');
    }
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent data-auto-slice-dialog="">
        <DialogHeader>
          <DialogTitle>Auto slice</DialogTitle>
          <DialogDescription>
            How many lyric lines should sit on each slide? Section headers stay with the next lines.
          </DialogDescription>
        </DialogHeader>
        <form
          className="flex flex-col gap-2"
          noValidate
          onSubmit={(event) => {
            event.preventDefault();
            slice();
          }}
        >
          <Label htmlFor={fieldId}>Lines per slide</Label>
          <Input
            id={fieldId}
            type="number"
            min={1}
            max={12}
            step={1}
            required
            aria-describedby={hintId}
            value={linesPerSlide}
            onChange={(event) => {
              setLinesPerSlide(event.target.value);
              setError('');
            }}
          />
          <p id={hintId} className="text-xs text-muted-foreground">
            1 to 12 lines. Defaults to 1 line per slide.
          </p>
          {error !== '' && (
            <p role="alert" className="text-sm text-destructive">
              {error}
            </p>
          )}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit">Slice</Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
