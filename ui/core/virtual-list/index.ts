export { VirtualList, type VirtualListProps, type VirtualRowProps } from './virtual-list';
