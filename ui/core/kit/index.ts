// The UI kit: every screen is built from these controls and the tokens in
// tokens.css.
export {
  ACCENT_GREEN,
  ACCENT_GREEN_FOREGROUND,
  ACCENT_GREEN_HOVER,
  PRODUCT_NAME,
  SAMPLE_LYRIC_SLIDES,
  SAMPLE_LYRIC_TEXT,
  type SampleLyricSlide,
} from './brand';
export { BrandMark, BrandWordmark, type BrandMarkVariant, type BrandTone } from './brand-mark';
export { Button, buttonVariants, type ButtonProps } from './button';
export { Checkbox } from './checkbox';
export { cn, prepareClassMerge } from './cn';
export {
  Dialog,
  DialogClose,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogOverlay,
  DialogPortal,
  DialogTitle,
  DialogTrigger,
} from './dialog';
export {
  DropdownMenu,
  DropdownMenuCheckboxItem,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from './dropdown-menu';
export { ErrorState, ERROR_STATE_FALLBACK } from './error-state';
export { FilePicker, type FilePickerProps } from './file-picker';
export { Input } from './input';
export { Label } from './label';
export { LoadingList } from './loading-list';
export {
  MobileActionSheet,
  type ActionChoice,
  type MobileAction,
  type MobileActionSheetProps,
} from './mobile-action-sheet';
export {
  Sheet,
  SheetClose,
  SheetContent,
  SheetDescription,
  SheetFooter,
  SheetHeader,
  SheetOverlay,
  SheetPortal,
  SheetTitle,
  SheetTrigger,
  type SheetSide,
} from './sheet';
export { Popover, PopoverContent, PopoverTrigger } from './popover';
export { showActionError } from './show-action-error';
export { Slider, type SliderProps } from './slider';
export { Switch } from './switch';
export {
  droppedByPaste,
  LimitedInput,
  LimitedTextarea,
  TextLimitNotice,
  textCutNotice,
  useTextLimit,
  type TextLimit,
} from './text-limit';
export { Textarea } from './textarea';
export { Toaster } from './toaster';
export {
  ControlTooltip,
  Tooltip,
  TooltipContent,
  TooltipProvider,
  TooltipTrigger,
  TOOLTIP_DELAY_MS,
} from './tooltip';
export {
  ASYNC_ACTION_FALLBACK,
  useAsyncAction,
  type AsyncAction,
  type AsyncActionOptions,
  type AsyncActionState,
} from './use-async-action';
export { useServerFunction } from './use-server-function';
