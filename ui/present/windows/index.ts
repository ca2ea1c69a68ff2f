// The presentation windows as the operator window manages them: opening each on
// its chosen monitor, closing, watching, and the monitor choices themselves.
export {
  AUDIENCE_OUTPUT_TITLE,
  CONFIDENCE_MONITOR_TITLE,
  closeAudienceOutput,
  closeConfidenceMonitor,
  isAudienceOutputOpen,
  isConfidenceMonitorOpen,
  listDisplays,
  openAudienceOutput,
  openConfidenceMonitor,
  openOutputWindow,
  OUTPUT_CLOSED_EVENT,
  watchOutputWindowClosed,
} from './output-windows';
export { outputPageUrl, type PresentationWindowLabel } from './output-page-url';
export {
  CONFIDENCE_FULLSCREEN_KEY,
  CONFIDENCE_MONITOR_KEY,
  OUTPUT_FULLSCREEN_KEY,
  OUTPUT_MONITOR_KEY,
  readConfidenceFullscreen,
  readConfidenceMonitorIndex,
  readOutputFullscreen,
  readOutputMonitorIndex,
  writeConfidenceFullscreen,
  writeConfidenceMonitorIndex,
  writeOutputFullscreen,
  writeOutputMonitorIndex,
} from './output-window-settings';
export { OutputWindowsPanel } from './output-windows-panel';
export type { DisplayInfo } from './placement';
