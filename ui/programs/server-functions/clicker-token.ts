// The stored clicker token of the single live-state row. The present
// repository will own this row; until then these two statements are all the
// clicker functions need of it.
import type { DesktopDatabase } from '../../core/db';

export interface ClickerTokenStore {
  read(): Promise<string>;
  save(token: string): Promise<void>;
}

export function liveRowClickerTokens(database: () => Promise<DesktopDatabase>): ClickerTokenStore {
  return {
    async read() {
      const db = await database();
      const rows = await db.select<{ clicker_token: unknown }>(
        'SELECT clicker_token FROM present_live WHERE id = 1',
      );
      const token = rows[0]?.clicker_token;
      return typeof token === 'string' ? token : '';
    },
    async save(token) {
      const db = await database();
      await db.execute('UPDATE present_live SET clicker_token = $1, updated_at = $2 WHERE id = 1', [
        token,
        new Date().toISOString(),
      ]);
    },
  };
}
