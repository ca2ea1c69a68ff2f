// Drives the two phone pages in real Chromium with a phone-sized viewport.
// Arguments: clicker page URL, pairing code, screen page URL, database path,
// handshake folder. Exits 0 when every check held; prints the first failure.
import { createRequire } from 'node:module';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const require = createRequire(join(process.env.QUARN_UI_DIR, 'package.json'));
const { chromium } = require('playwright-core');
const Database = require('better-sqlite3');

const [clickerUrl, code, screenUrl, databasePath, handshake] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
function check(condition, message) {
  if (!condition) throw new Error(message);
}
async function until(read, expected, message) {
  for (let i = 0; i < 100; i += 1) {
    if ((await read()) === expected) return;
    await sleep(50);
  }
  throw new Error(`${message}: got ${JSON.stringify(await read())}`);
}
function writeSnapshot(snapshot) {
  const db = new Database(databasePath);
  db.prepare('UPDATE present_live SET present_snapshot = ? WHERE id = 1').run(JSON.stringify(snapshot));
  db.close();
}

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const posts = [];
  page.on('request', (request) => {
    if (request.method() === 'POST') posts.push({ path: new URL(request.url()).pathname, body: request.postData() });
  });
  const status = () => page.textContent('#status');
  const token = new URL(clickerUrl).pathname.split('/').pop();

  await page.goto(clickerUrl);
  check((await page.title()) === 'Quarn clicker', 'clicker title');

  // Seven characters: Pair does nothing, Next asks for the code (only the script can say so).
  await page.fill('#pair', code.slice(0, 7));
  await page.click('#save-pair');
  await sleep(200);
  check(posts.length === 0, 'a 7-character code sent a request');
  await page.click('#next');
  await until(status, 'Enter the pairing code and tap Pair this phone.', 'short code on Next');

  // Eight characters, no token yet: Next pairs first, then steps.
  await page.fill('#pair', code.toLowerCase());
  await page.click('#next');
  await until(() => posts.length, 2, 'pair then step');
  check(posts[0].path.endsWith('/pair') && posts[1].path.endsWith('/step'), 'pair came first');
  check(JSON.parse(posts[1].body).direction === 1, 'Next sends 1');
  await until(status, 'Paired. Use Next and Previous.', 'paired status');
  check(await page.isHidden('#pair-block'), 'pair block hidden once paired');
  check(!!(await page.evaluate((key) => localStorage.getItem(key), `quarn-device-${token}`)), 'token stored');

  await page.click('#prev');
  await until(() => posts.length, 3, 'previous');
  check(JSON.parse(posts[2].body).direction === -1, 'Previous sends -1');

  // A 500 ms press sends nothing; a 900 ms hold sends on, the release off.
  const box = await page.locator('#blackout').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await sleep(500);
  await page.mouse.up();
  await sleep(600);
  check(posts.length === 3, 'a short press sent a request');
  await page.mouse.down();
  await sleep(900);
  await until(() => page.getAttribute('#blackout', 'class'), 'blackout blackout-on', 'blackout on');
  await until(status, 'Blackout on screens.', 'blackout status');
  await page.mouse.up();
  await until(status, 'Screens restored.', 'restored status');
  check(JSON.parse(posts[3].body).blackout === true && JSON.parse(posts[4].body).blackout === false, 'on, then off');

  // The server forgets every phone: the next step gets 403.
  writeFileSync(join(handshake, 'forget'), '');
  for (let i = 0; i < 200 && !existsSync(join(handshake, 'forgotten')); i += 1) await sleep(50);
  await page.click('#next');
  await until(status, 'Session ended. Pair again.', 'session ended');
  check(await page.isVisible('#pair-block'), 'pair block back');
  check((await page.evaluate((key) => localStorage.getItem(key), `quarn-device-${token}`)) === null, 'token removed');

  // Screen page: markup from the network shows as text.
  writeSnapshot({
    title: '<b>Title</b>',
    lines: ['<img src=x onerror="window.__injected=1">', 'second line'],
    updatedAt: '1',
  });
  const screen = await context.newPage();
  await screen.goto(screenUrl);
  check((await screen.title()) === 'Quarn screen', 'screen title');
  await until(() => screen.textContent('#lines'), '<img src=x onerror="window.__injected=1">\nsecond line', 'lines as text');
  check((await screen.textContent('#title')) === '<b>Title</b>', 'title as text');
  check((await screen.locator('img, b').count()) === 0, 'markup was rendered');
  check(await screen.isHidden('#wait'), 'waiting text hidden while live');

  // The same update time is skipped; a new one is drawn; blackout shows the cover over the waiting text.
  writeSnapshot({ lines: ['changed'], updatedAt: '1' });
  await sleep(1500);
  check((await screen.textContent('#lines')).startsWith('<img'), 'redrew for the same updatedAt');
  writeSnapshot({ lines: ['x'], blackout: true, updatedAt: '2' });
  await until(() => screen.isVisible('#blackout'), true, 'cover shown');
  check(await screen.isVisible('#wait'), 'waiting text beneath the cover');
  check(await screen.isHidden('#lines'), 'lines hidden while blacked out');
  writeSnapshot({ lines: ['again'] });
  await until(() => screen.textContent('#lines'), 'again', 'an answer without updatedAt is drawn');
  check(await screen.isHidden('#blackout'), 'cover gone');
  check((await screen.evaluate(() => window.__injected)) === undefined, 'injected script ran');
  console.log('phone pages: all checks passed');
} catch (error) {
  console.log(`phone pages: ${error.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
}
