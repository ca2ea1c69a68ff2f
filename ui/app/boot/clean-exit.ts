import { setMeta } from '../../core/db';

// Marks that the operator window closed normally; the next start reads this
// to decide whether a live show was interrupted.
export function recordCleanExit(): Promise<void> {
  return setMeta('desktop_clean_exit', '1');
}
