// Operator settings, kept in the meta table.
import { getMeta, setMeta } from '.';
import type { RepositoryContext } from './repository-context';

export interface OperatorSettings {
  displayName: string;
}

export interface SettingsRepository {
  get(): Promise<OperatorSettings>;
  update(input: { displayName?: string | null }): Promise<OperatorSettings>;
}

export const DEFAULT_DISPLAY_NAME = 'Operator';

export function createSettingsRepository(context: RepositoryContext): SettingsRepository {
  async function get(): Promise<OperatorSettings> {
    const stored = (await getMeta('display_name', await context.database()))?.trim() ?? '';
    return { displayName: stored === '' ? DEFAULT_DISPLAY_NAME : stored };
  }

  return {
    get,
    async update(input) {
      const given = typeof input.displayName === 'string' ? input.displayName.trim() : '';
      const displayName = given === '' ? (await get()).displayName : given;
      await setMeta('display_name', displayName, await context.database());
      return { displayName };
    },
  };
}
