// Runs code inside a page with the page's own shell client module, the very
// instance its scripts use (the build emits it as /assets/quarn-shell.js).
import type { Page } from 'playwright-core';

export async function inPage<T>(page: Page, body: string, arg: unknown = null): Promise<T> {
  // A string, not a function: the test runner rewrites dynamic imports in
  // functions it compiles, and this one must run in the page as written.
  const script = `(async (arg) => {
    const shell = await import('/assets/quarn-shell.js');
    ${body}
  })(${JSON.stringify(arg)})`;
  return page.evaluate<T>(script);
}

// The call's refusal text, or null when it succeeded.
export async function refusal(page: Page, cmd: string, args: unknown = {}): Promise<string | null> {
  return inPage<string | null>(
    page,
    `try { await shell.invoke(arg.cmd, arg.args); return null; } catch (e) { return String(e); }`,
    { cmd, args },
  );
}

// Waits until an expression is true in the page. Playwright's own
// waitForFunction compiles its predicate with eval, which our content security
// policy refuses; a plain evaluation is not subject to it.
export async function until(page: Page, expression: string, timeoutMs = 15_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!(await page.evaluate(`Boolean(${expression})`).catch(() => false))) {
    if (Date.now() > deadline) throw new Error(`${expression} did not become true`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Reads a value from the test's side until it is accepted, and answers the
// accepted value: for conditions that need more than one page expression.
export async function eventually<T>(
  read: () => Promise<T>,
  accept: (value: T) => boolean,
  what: string,
  timeoutMs = 15_000,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await read();
    if (accept(value)) return value;
    if (Date.now() > deadline) throw new Error(`${what} did not happen`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/**
 * Runs SQL on the host's database through the page's shell client: a SELECT
 * answers its rows, any other statement a one-item list with its result.
 */
export function hostSql(page: Page) {
  return <T>(query: string, values: unknown[] = []): Promise<T[]> =>
    inPage<T[]>(
      page,
      `const db = await shell.invoke('db_uri');
       await shell.sqlLoad(db);
       return arg.select
         ? await shell.sqlSelect(db, arg.query, arg.values)
         : [await shell.sqlExecute(db, arg.query, arg.values)];`,
      { query, values, select: /^\s*SELECT/i.test(query) },
    );
}

/** Shows a route of the main window (`#/app/...`) and waits for its screen. */
export async function openScreen(page: Page, route: string, screen: string): Promise<void> {
  await page.evaluate((hash) => {
    window.location.hash = hash;
  }, route);
  await until(page, `document.querySelector('[data-screen="${screen}"]')`);
}
