// Phones on the clicker link step the show through the host's app events.
// Each event counts as activity for the server's idle watchdog; unless the
// clicker pause is on, a step goes through the step operation and a blackout
// stores the phone's blackout at the stored place. The pause is judged inside
// the save queue, after any save the deck queued before the event arrived. The
// deck takes the result in at its next poll of the live row.
import { useEffect, useRef } from 'react';
import type { UnlistenFn } from '../../../core/shell';
import type { LiveFunctions } from '../../operations/live-functions';

export const LAN_CLICKER_STEP_EVENT = 'lan-clicker-step';
export const LAN_CLICKER_BLACKOUT_EVENT = 'lan-clicker-blackout';
export const LAN_CLICKER_CLIENT_ID = 'lan-clicker';

export type ListenFn = <T>(
  event: string,
  handler: (event: { payload: T; source: string }) => void,
) => Promise<UnlistenFn>;

export type PhoneClickerLive = Pick<LiveFunctions, 'stepPresentLiveFn' | 'publishPresentLiveFn'>;

export interface PhoneClickerDeps {
  listen: ListenFn;
  live: PhoneClickerLive;
  touchActivity: () => void;
}

export async function handlePhoneStep(
  programId: string,
  payload: unknown,
  deps: Pick<PhoneClickerDeps, 'live' | 'touchActivity'>,
): Promise<void> {
  if (payload !== 1 && payload !== -1) return;
  deps.touchActivity();
  await deps.live.stepPresentLiveFn({
    data: {
      programId,
      direction: payload === 1 ? 'next' : 'prev',
      clientId: LAN_CLICKER_CLIENT_ID,
      fromPhone: true,
    },
  });
}

export async function handlePhoneBlackout(
  programId: string,
  payload: unknown,
  deps: Pick<PhoneClickerDeps, 'live' | 'touchActivity'>,
): Promise<void> {
  deps.touchActivity();
  await deps.live.publishPresentLiveFn({
    data: {
      programId,
      blackout: payload === true,
      partial: true,
      fromPhone: true,
      clientId: LAN_CLICKER_CLIENT_ID,
    },
  });
}

export function usePhoneClicker(programId: string, deps: PhoneClickerDeps): void {
  const depsRef = useRef(deps);
  useEffect(() => {
    depsRef.current = deps;
  });

  useEffect(() => {
    let active = true;
    const unlisteners: Promise<UnlistenFn>[] = [];
    const logged = (what: string) => (error: unknown) =>
      console.error(`Run deck: handling a phone ${what} failed:`, error);
    const subscribe = (event: string, handle: typeof handlePhoneStep, what: string) => {
      const pending = depsRef.current.listen<unknown>(event, ({ payload, source }) => {
        // Only the host's LAN server speaks for phones; another window could
        // emit the same event name.
        if (!active || source !== '') return;
        void handle(programId, payload, depsRef.current).catch(logged(what));
      });
      pending.catch(logged(`${what} subscription`));
      unlisteners.push(pending);
    };
    subscribe(LAN_CLICKER_STEP_EVENT, handlePhoneStep, 'step');
    subscribe(LAN_CLICKER_BLACKOUT_EVENT, handlePhoneBlackout, 'blackout');
    return () => {
      active = false;
      for (const pending of unlisteners) pending.then((unlisten) => unlisten()).catch(() => {});
    };
  }, [programId]);
}
