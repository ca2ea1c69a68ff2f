// Operator settings in the meta table.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
});
afterEach(() => t.close());

const stored = () =>
  t.db.sqlite.prepare("SELECT value FROM meta WHERE key = 'display_name'").get() as
    { value: string } | undefined;

describe('settings', () => {
  it.each([
    ['a fresh database', undefined, 'Operator'],
    ['a blank stored name', '   ', 'Operator'],
    ['a stored name with blanks around it', '  Front desk ', 'Front desk'],
  ])('get on %s answers %j', async (_case, value, expected) => {
    if (value !== undefined)
      t.db.sqlite.prepare("INSERT INTO meta (key, value) VALUES ('display_name', ?)").run(value);
    expect(await t.repos.settings.get()).toEqual({ displayName: expected });
  });

  it('a blank name keeps the current one, which is "Operator" on a fresh database', async () => {
    expect(await t.repos.settings.update({ displayName: '  ' })).toEqual({
      displayName: 'Operator',
    });
    expect(stored()).toEqual({ value: 'Operator' });
    await t.repos.settings.update({ displayName: ' Stage ' });
    expect(await t.repos.settings.update({})).toEqual({ displayName: 'Stage' });
    expect(stored()).toEqual({ value: 'Stage' });
  });
});
