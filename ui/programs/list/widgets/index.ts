// The small list widgets the programs list and the setlist builder share.
export { Badge, badgeVariants, type BadgeProps } from './badge';
export { EmptyState } from '../../../library/shared/empty-state';
export { FilterChip, type FilterChipProps } from '../../../library/shared/filter-chip';
export { LibraryAddRow, type LibraryAddRowProps } from './library-add-row';
export { MediaKindIcon, type EntryKind } from './media-kind-icon';
export { NewActionsMenu, type NewAction } from './new-actions-menu';
export { ProgramDateTile } from './program-date-tile';
export { RoundAddButton, type RoundAddButtonProps } from './round-add-button';
export { RunDateBadge } from './run-date-badge';
export { SegmentedTabs, type SegmentedTab, type SegmentedTabsProps } from './segmented-tabs';
export { StatusPill, type StatusPillTone } from './status-pill';
