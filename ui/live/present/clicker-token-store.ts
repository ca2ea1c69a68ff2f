// The clicker token through the present repository, so that rotating the
// phone link is a live-state save like any other (recovery record and
// clean-exit flag included) and never races a publish.
import type { ClickerTokenStore } from '../../programs/server-functions/clicker-token';
import type { PresentRepository } from './present-repository';

export function presentClickerTokens(present: PresentRepository): ClickerTokenStore {
  return {
    read: async () => (await present.load()).clickerToken,
    save: async (clickerToken) => {
      await present.save({ clickerToken });
    },
  };
}
