// The staged browser build in the system's chromium, as a phone would run it: served by
// `crease serve` on loopback, touched through real touch events.
//
//   node browser_test.mjs --crease <crease program> --site <build/web/site> --out <folder>
//                         [--chromium <path>] [--emcc <path>] [--measure N]
//
// It loads the page, folds the puzzle on screen in an accepted order by tapping its plates,
// waits for the level end, sends the page to the background and back, reloads and checks that
// the progress is still there, reloads with the network off to show the page plays offline,
// and last starts over a store it cannot read (kept aside, a fresh game). Screenshots of the
// puzzle unfolded, folded and at the level end go to --out. With --measure N it only loads the page N times in
// fresh profiles and prints the median times from navigation to the first frame and to the
// first interactive frame (the puzzle on screen, taking taps).
// Prints "SKIPPED: <why>" and exits 0 where this machine cannot run it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserTestTools, die, launchArgs, readArgs, startServer } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = readArgs();

function fail(why) {
  console.error(`FAILED: ${why}`);
  process.exitCode = 1;
  throw new Error(why);
}
function check(condition, why) {
  if (!condition) fail(why);
}

const { chromiumPath, playwright } = await browserTestTools(args);
const site = args.site;
const out = args.out || path.join(here, 'output');
fs.mkdirSync(out, { recursive: true });

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

async function waitReady(page) {
  await page.waitForFunction(() => window.crease && window.crease.ready(), null, { timeout: 120000 });
  return page.evaluate(() => window.creaseFirstFrameAt);
}

// Colours in the drawn canvas (a sample of its pixels): a blank frame has one or two.
async function distinctColours(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const probe = document.createElement('canvas');
    probe.width = 64;
    probe.height = 112;
    const g = probe.getContext('2d');
    g.drawImage(c, 0, 0, probe.width, probe.height);
    const px = g.getImageData(0, 0, probe.width, probe.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  });
}

const inspect = (page) => page.evaluate(() => window.crease.inspect());
const stored = (page) => page.evaluate(() => window.localStorage.getItem('crease.prefs'));
// The level the stored user record says the player is on (0 when there is none yet).
function storedLevel(text) {
  if (!text) return 0;
  const user = JSON.parse(text).UserData;
  return user ? JSON.parse(user).CurrentLevel ?? 0 : 0;
}
const onScreenPuzzle = (s) => Array.isArray(s.plates) && s.plates.length > 0 && s.isCanPlaying;
// Pretends the page went to the background (or came back): what a phone does when the player
// switches apps or locks the screen.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { value: h, configurable: true });
  Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// The plates of an accepted order by their order number (ties in listed order), then those
// that may fold at any time.
function tapOrder(state) {
  check(Array.isArray(state.orders) && state.orders.length > 0, `the puzzle has no accepted order: ${JSON.stringify(state)}`);
  const rows = state.orders[0].map((r, i) => ({ ...r, i })).sort((a, b) => a.order - b.order || a.i - b.i);
  return rows.map((r) => r.plate).concat(state.anytime || []).filter((p, i, all) => p && all.indexOf(p) === i);
}

async function waitFor(page, what, predicate, timeoutMs = 15000, read = inspect) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const state = await read(page);
    if (predicate(state)) return state;
    if (Date.now() > until) fail(`${what}; the game shows ${JSON.stringify(state)}`);
    await page.waitForTimeout(100);
  }
}

async function measure(url, loads) {
  const browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: launchArgs });
  const times = [];
  try {
    for (let i = 0; i < loads; ++i) {
      const context = await browser.newContext(phone);
      const page = await context.newPage();
      await page.goto(url);
      const first = await waitReady(page);
      // Interactive: the level's puzzle is on screen and takes taps (checked every frame).
      await page.waitForFunction(() => {
        const s = window.crease.inspect();
        return Array.isArray(s.plates) && s.plates.length > 0 && s.isCanPlaying;
      }, null, { timeout: 120000, polling: 'raf' });
      const interactive = await page.evaluate(() => performance.now());
      times.push({ first, interactive });
      await context.close();
    }
  } finally {
    await browser.close();
  }
  for (const key of ['first', 'interactive']) {
    const t = times.map((x) => x[key]).sort((a, b) => a - b);
    const median = t[Math.floor(t.length / 2)];
    const what = key === 'first' ? 'first frame' : 'first interactive frame (puzzle taking taps)';
    console.log(`page load to ${what}: median ${median.toFixed(0)} ms of ${loads} loads (${t.map((x) => x.toFixed(0)).join(', ')})`);
  }
}

async function play(url) {
  const browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: launchArgs });
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => logs.push(`[pageerror] ${e.message}`));
  try {
    await page.goto(url);
    const firstFrame = await waitReady(page);
    console.log(`first frame after ${firstFrame.toFixed(0)} ms`);
    // The page itself: what makes it a phone game rather than a scrolling web page.
    const page_ = await page.evaluate(() => {
      const c = getComputedStyle(document.getElementById('canvas'));
      const b = getComputedStyle(document.body);
      return {
        viewport: document.querySelector('meta[name=viewport]').content,
        touchAction: c.touchAction,
        overscroll: b.overscrollBehaviorY,
        canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
        manifest: !!document.querySelector('link[rel=manifest]'),
      };
    });
    check(/viewport-fit=cover/.test(page_.viewport), `the viewport does not cover the screen: ${page_.viewport}`);
    check(!/user-scalable=no|maximum-scale=1(\D|$)/.test(page_.viewport), `the page forbids zooming: ${page_.viewport}`);
    check(page_.touchAction === 'none', `the canvas lets touches scroll the page (touch-action ${page_.touchAction})`);
    check(page_.overscroll === 'none', `the page bounces on overscroll (${page_.overscroll})`);
    check(page_.canvas[1] > page_.canvas[0], `the canvas is not portrait: ${page_.canvas}`);
    check(page_.canvas[0] === 390 * 2, `the canvas does not use the pixel ratio: ${page_.canvas}`);

    // The whole game boots through its loading scene; content without one opens a fixture.
    let state = await waitFor(page, 'no puzzle came on screen', onScreenPuzzle, 90000);
    const firstLevel = state.scene;
    const wholeGame = !/^Fixture/.test(firstLevel);
    console.log(`the game opened '${firstLevel}'${wholeGame ? '' : ' (the content has no boot scene)'}`);
    const order = tapOrder(state);
    const before = await stored(page);
    const levelBefore = storedLevel(before);
    await page.waitForTimeout(500);  // the first frames settle (camera, canvas placement)
    const unfoldedColours = await distinctColours(page);
    const unfolded = await page.screenshot({ path: path.join(out, 'level1_unfolded.png') });

    for (const [i, plate] of order.entries()) {
      const p = await page.evaluate((name) => window.crease.tapPoint(name), plate);
      check(p, `no point on screen for ${plate}`);
      await page.touchscreen.tap(p.x, p.y);
      if (i === 0) {
        // The first touch unlocks the audio the browser kept suspended.
        await page.waitForTimeout(200);
        const audio = await page.evaluate(() => window.crease.audioState());
        check(!/suspended/.test(audio), `audio is still suspended after the first touch (${audio})`);
      }
      await waitFor(page, `${plate} did not fold after a tap at ${p.x.toFixed(0)},${p.y.toFixed(0)}`,
                    (s) => s.plates.some((q) => q.path === plate && q.state === 'Folded') || s.results.length > 0);
    }
    state = await waitFor(page, 'folding in an accepted order did not reach the level end', (s) => s.results.length > 0);
    check(state.results.includes(true), `folding in an accepted order was judged wrong: ${JSON.stringify(state.results)}`);
    const foldedColours = await distinctColours(page);
    const folded = await page.screenshot({ path: path.join(out, 'level1_folded.png') });
    check(unfoldedColours >= 3 && foldedColours >= 3, `a blank picture (${unfoldedColours} and ${foldedColours} colours)`);
    check(!unfolded.equals(folded), 'the picture did not change with the folds');
    console.log(`'${state.scene}' folded in ${order.length} taps and won`);

    let afterWin = null;
    if (wholeGame) {
      await page.waitForFunction(() => window.crease.isActive('UIGame/Safe/LevelCompleteEff'), null, { timeout: 20000 })
        .catch(() => fail('the level end did not show after the win'));
      await page.screenshot({ path: path.join(out, 'level1_end.png') });
      afterWin = await waitFor(page, 'the win was not stored', (t) => storedLevel(t) > levelBefore, 15000, stored);
      console.log(`the level end shows; the store says level index ${storedLevel(afterWin)}`);
      const buzz = await page.evaluate(() => window.crease.vibrations.slice());
      check(buzz.length > 0, 'the win did not vibrate');
    }

    // Going to the background pauses the game and saves; coming back resumes it.
    await setHidden(page, true);
    check((await inspect(page)).paused === true, 'the game kept running in the background');
    check(wholeGame ? (await stored(page)) !== null : true, 'nothing was stored when the page went to the background');
    await setHidden(page, false);
    check((await inspect(page)).paused === false, 'the game did not resume when the page came back');

    // A reload (the player closing and reopening the page) keeps the progress.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await waitReady(page);
    if (wholeGame) {
      const afterReload = await stored(page);
      check(storedLevel(afterReload) === storedLevel(afterWin), `the progress changed across a reload: ${afterReload}`);
      const next = await waitFor(page, 'no puzzle came on screen after the reload', onScreenPuzzle, 90000);
      check(next.scene !== firstLevel, `after the reload the game is back on '${firstLevel}'`);
      console.log(`progress kept across the reload: the game opened '${next.scene}'`);
    } else {
      console.log('this content has no boot scene, so there is no progress to keep across the reload');
    }

    // Offline: the service worker's cache of this version serves the whole game.
    const version = fs.readFileSync(path.join(site, 'version.txt'), 'utf8').trim();
    const caches = await page.evaluate(() => caches.keys());
    check(caches.includes(`crease-${version}`), `no offline cache for version ${version}: ${caches}`);
    await context.setOffline(true);
    await page.reload();
    await waitReady(page);
    await waitFor(page, 'the page does not play offline', onScreenPuzzle, 90000);
    console.log('the page reloads and plays offline');

    // A store the game cannot read is kept aside, not thrown away, and the game starts afresh.
    await context.setOffline(false);
    const garbage = '{"UserData": not json';
    // Written from another page of the site, once the game has left (and saved on leaving).
    await page.goto(url + 'version.txt');
    await page.evaluate((g) => window.localStorage.setItem('crease.prefs', g), garbage);
    await page.goto(url);
    await waitReady(page);
    const fresh = await waitFor(page, 'no puzzle came on screen after a bad store', onScreenPuzzle, 90000);
    const aside = await page.evaluate(() => window.localStorage.getItem('crease.prefs.corrupt'));
    check(aside === garbage, `the unreadable store was not kept aside: ${aside}`);
    if (wholeGame) check(fresh.scene === firstLevel, `a fresh start opened '${fresh.scene}', not the first level`);
    console.log('an unreadable store is kept aside and the game starts afresh');
  } catch (e) {
    fs.writeFileSync(path.join(out, 'console.log'), logs.join('\n') + '\n');
    await page.screenshot({ path: path.join(out, 'failure.png') }).catch(() => {});
    throw e;
  } finally {
    fs.writeFileSync(path.join(out, 'console.log'), logs.join('\n') + '\n');
    await browser.close();
  }
}

const server = await startServer(args.crease, site).catch((e) => die(e.message));
try {
  console.log(`serving ${site} at ${server.url}`);
  if (args.measure) await measure(server.url, Number(args.measure));
  else await play(server.url);
  console.log(`screenshots and the page's console in ${out}`);
} catch (e) {
  if (!process.exitCode) console.error(`FAILED: ${e.stack || e}`);
  process.exitCode = 1;
} finally {
  server.child.kill('SIGTERM');
}
