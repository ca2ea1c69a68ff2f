export * from './clicker-commands';
export * from './use-desktop-lan-share';
export * from './use-phone-clicker';
export { LazyClickerQr } from './lazy-clicker-qr';
export type { ClickerPanelCalls, ClickerQrProps } from './clicker-qr';
