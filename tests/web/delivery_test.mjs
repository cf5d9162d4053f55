// How the browser build reaches a phone: what a first visit downloads before the first tap,
// what comes ahead of need, a level whose download fails, offline reloads and updates.
//
//   node delivery_test.mjs --crease <crease program> --site <build/web/site> --bin <folder of crease.js/.wasm>
//                          --content <content> --out <folder> [--cache <the build's stage cache>]
//                          [--chromium <path>] [--emcc <path>]
//
// It serves a copy of the staged site with `crease serve` and checks, in the system's
// chromium at 390x844 with touch:
//   1. a first visit fetches the shell, the game, the pack index and the boot pack before the
//      first tap, and no other pack; the next level's pack comes once the first level is on
//      screen;
//   2. a level whose pack cannot be fetched shows a clear notice with a retry, and opens when
//      the retry succeeds;
//   3. a reload with the network off plays the level reached;
//   4. after a rebuild, one reload runs the new build; a page still open on the old build
//      shows "Update ready", and its button brings in the new build.
// Prints "SKIPPED: <why>" and exits 0 where this machine cannot run it.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserTestTools, die, launchArgs, readArgs, startServer } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = readArgs();

function check(condition, why) {
  if (!condition) throw new Error(why);
}

const { chromiumPath, playwright } = await browserTestTools(args);
for (const need of ['bin', 'content']) if (!args[need] || !fs.existsSync(args[need])) die(`no --${need} folder '${args[need]}'`);
const out = args.out || path.join(here, 'output');
fs.mkdirSync(out, { recursive: true });

// A copy of the site this test may change, and a page folder to rebuild it from.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'crease-delivery-'));
const site = path.join(scratch, 'site');
fs.cpSync(args.site, site, { recursive: true });
const page = path.join(scratch, 'page');
fs.cpSync(path.join(here, '../../apps/web/page'), page, { recursive: true });
function rebuild(marker) {
  // A new build: the same game with a changed page.
  fs.appendFileSync(path.join(page, 'page.js'), `\n// rebuilt: ${marker}\n`);
  const r = spawnSync(process.execPath, [path.join(here, '../../apps/web/stage_site.mjs'), '--bin', args.bin, '--page', page,
    '--content', args.content, '--out', site, '--cache', args.cache || path.join(scratch, 'cache')], { encoding: 'utf8' });
  check(r.status === 0, `the site could not be staged again: ${r.stderr}`);
  return fs.readFileSync(path.join(site, 'version.txt'), 'utf8').trim();
}
const packIndex = () => {
  const name = fs.readdirSync(path.join(site, 'packs')).find((f) => /^index\.[0-9a-f]+\.json$/.test(f));
  return JSON.parse(fs.readFileSync(path.join(site, 'packs', name), 'utf8'));
};

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const inspect = (p) => p.evaluate(() => window.crease.inspect());
const onScreenPuzzle = (s) => Array.isArray(s.plates) && s.plates.length > 0 && s.isCanPlaying;

async function waitFor(p, what, predicate, timeoutMs = 60000, read = inspect) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const state = await Promise.resolve(read(p)).catch(() => null);
    if (state && predicate(state)) return state;
    if (Date.now() > until) throw new Error(`${what}; the page shows ${JSON.stringify(state)}`);
    await p.waitForTimeout(100);
  }
}

// Folds the puzzle on screen in its first accepted order and goes on to the next level.
async function winAndGoOn(p) {
  const state = await waitFor(p, 'no puzzle came on screen', onScreenPuzzle, 90000);
  const rows = state.orders[0].map((r, i) => ({ ...r, i })).sort((a, b) => a.order - b.order || a.i - b.i);
  const plates = rows.map((r) => r.plate).concat(state.anytime || []).filter((x, i, all) => x && all.indexOf(x) === i);
  for (const plate of plates) {
    const at = await p.evaluate((n) => window.crease.tapPoint(n), plate);
    check(at, `no point on screen for ${plate}`);
    await p.touchscreen.tap(at.x, at.y);
    await waitFor(p, `${plate} did not fold`, (s) => s.plates.some((q) => q.path === plate && q.state === 'Folded') || s.results.length > 0);
  }
  await waitFor(p, 'the level was not won', (s) => s.results.includes(true));
  // The level end offers "next" once its timeline has run.
  const next = await waitFor(p, 'the level end offers no next button', (at) => !!at, 60000, async (q) => {
    for (const path of ['UIGame/Safe/LevelCompleteEff/BtnNext', 'UIGame/Safe/LevelCompleteEff/Next', 'UIGame/Safe/BtnNext']) {
      if (await q.evaluate((n) => window.crease.isActive(n), path)) return q.evaluate((n) => window.crease.tapPoint(n), path);
    }
    return null;
  });
  await p.touchscreen.tap(next.x, next.y);
  return state.scene;
}

const server = await startServer(args.crease, site).catch((e) => die(e.message));
const browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: launchArgs });
const logs = [];
let current = null;
try {
  const context = await browser.newContext(phone);
  const p = await context.newPage();
  current = p;
  p.on('console', (m) => logs.push(`[${m.type()}] ${m.text()}`));
  p.on('pageerror', (e) => logs.push(`[pageerror] ${e.message}`));
  const index = packIndex();
  const packOfUrl = new Map(Object.entries(index.packs).map(([name, pk]) => [`/${pk.url}`, name]));
  const requested = [];  // { at, path }
  p.on('request', (r) => requested.push({ at: Date.now(), path: new URL(r.url()).pathname }));

  // 1. The first visit: the boot pack (with the first level) and nothing else before the tap.
  await p.goto(server.url);
  await waitFor(p, 'the first level did not come on screen', onScreenPuzzle, 120000);
  const tapAt = Date.now();
  const before = requested.filter((r) => r.at <= tapAt).map((r) => r.path);
  const packsBefore = before.filter((x) => packOfUrl.has(x)).map((x) => packOfUrl.get(x));
  check(JSON.stringify([...new Set(packsBefore)]) === JSON.stringify(['boot']),
        `before the first tap the page fetched the packs ${JSON.stringify(packsBefore)}, not the boot pack alone`);
  const unexpected = before.filter((x) => !/^\/($|index\.html$|page\.[0-9a-f]+\.js$|crease\.[0-9a-f]+\.(js|wasm)$|packs\/|manifest\.webmanifest$|icon-\d+\.png$|favicon\.ico$)/.test(x));
  check(unexpected.length === 0, `before the first tap the page fetched ${JSON.stringify(unexpected)}`);
  check(index.packs.boot.files.includes('Scenes/1.json'), 'the first level is not in the boot pack');
  console.log(`first visit: ${before.length} requests before the first tap, packs: boot only`);
  // Ahead of need, once the level is on screen: the next level of the order, the sounds.
  const fetchedPack = (name) => async () => requested.some((r) => packOfUrl.get(r.path) === name);
  await waitFor(p, 'the next level was not fetched ahead of need', (yes) => yes, 60000, fetchedPack('level-3'));
  await waitFor(p, 'the sounds were not fetched ahead of need', (yes) => yes, 60000, fetchedPack('audio'));
  await p.screenshot({ path: path.join(out, 'delivery_first_level.png') });
  console.log('ahead of need: the next level and the sounds came after the first tap');

  // 2. A level whose pack fails: a notice with a retry, never a hang; the retry opens it.
  const order = ['1', '3', '116'];
  const failing = index.packs['level-116'];
  const failingFile = path.join(site, failing.url);
  const keptAside = `${failingFile}.aside`;
  for (const f of [failingFile, `${failingFile}.br`, `${failingFile}.gz`]) if (fs.existsSync(f)) fs.renameSync(f, f.replace(failingFile, keptAside));
  await p.evaluate(() => navigator.serviceWorker.ready);
  check((await winAndGoOn(p)) === order[0], 'the first level was not level 1');
  await waitFor(p, `level ${order[1]} did not open`, (s) => s.scene === order[1] && onScreenPuzzle(s), 60000);
  check((await winAndGoOn(p)) === order[1], `the second level was not ${order[1]}`);
  const stuck = await waitFor(p, 'a level whose download failed showed no notice', (n) => /could not be downloaded/.test(n), 60000,
                              (q) => q.evaluate(() => window.crease.notice()));
  await p.screenshot({ path: path.join(out, 'delivery_retry.png') });
  const waiting = await inspect(p);
  check(waiting.waitingScene === order[2], `the game does not say it waits for ${order[2]}: ${JSON.stringify(waiting)}`);
  check(waiting.scene === order[1], `the level on screen went before the next one arrived: ${waiting.scene}`);
  check((waiting.packs.failed || []).includes('level-116'), `the failed pack is not reported: ${JSON.stringify(waiting.packs)}`);
  console.log(`a failed level download shows "${stuck}" over level ${waiting.scene}`);
  for (const f of [keptAside, `${keptAside}.br`, `${keptAside}.gz`]) if (fs.existsSync(f)) fs.renameSync(f, f.replace(keptAside, failingFile));
  const retry = await p.evaluate(() => {
    const b = document.getElementById('fetching-retry');
    const r = b.getBoundingClientRect();
    return b.hidden ? null : { x: r.left + r.width / 2, y: r.top + r.height / 2, w: r.width, h: r.height };
  });
  check(retry && retry.h >= 44, `the retry button is missing or too small to tap: ${JSON.stringify(retry)}`);
  await p.touchscreen.tap(retry.x, retry.y);
  await waitFor(p, `level ${order[2]} did not open after the retry`, (s) => s.scene === order[2] && onScreenPuzzle(s), 60000);
  check((await p.evaluate(() => window.crease.notice())) === '', 'the notice stayed after the level opened');
  console.log(`the retry brought level ${order[2]} in`);

  // 3. Offline: the level reached plays after a reload without a network.
  await context.setOffline(true);
  await p.reload();
  await waitFor(p, 'the page does not play offline', (s) => s.scene === order[2] && onScreenPuzzle(s), 90000);
  await p.screenshot({ path: path.join(out, 'delivery_offline.png') });
  console.log(`offline, a reload plays level ${order[2]}`);
  await context.setOffline(false);

  // 4. Updates. After a rebuild one reload runs the new build.
  const first = await p.evaluate(() => window.crease.version());
  const second = rebuild('one');
  check(second !== first, 'the rebuild has the same version');
  await p.reload();
  await waitFor(p, 'the reload did not bring the new build', (v) => v === second, 60000,
                (q) => q.evaluate(() => window.crease.ready() && window.crease.version()));
  await waitFor(p, 'the new build does not play', onScreenPuzzle, 90000);
  check(!(await p.evaluate(() => window.crease.updateReady())), 'a page running the new build offers it as an update');
  console.log(`one reload after a rebuild runs the new build (${first} -> ${second})`);
  // A page left open on that build while the site is rebuilt again learns of the update.
  const third = rebuild('two');
  // Ask the worker to look for it as the page's own timer would, but every few seconds: a
  // check made while the previous build's worker is still installing is dropped by the browser.
  await waitFor(p, 'the open page did not say "Update ready"', (ready) => ready, 60000,
                (q) => q.evaluate(async () => {
                  if (window.crease.updateReady()) return true;
                  const now = Date.now();
                  if (!(now - (window.__lastUpdateCheck || 0) < 3000)) {
                    window.__lastUpdateCheck = now;
                    const r = await navigator.serviceWorker.getRegistration();
                    if (r) await r.update().catch(() => {});
                  }
                  return window.crease.updateReady();
                }));
  const button = await p.evaluate(() => {
    const box = document.getElementById('update');
    const b = document.getElementById('update-now').getBoundingClientRect();
    return { text: box.textContent.replace(/\s+/g, ' ').trim(), shown: getComputedStyle(box).display !== 'none', x: b.left + b.width / 2, y: b.top + b.height / 2, h: b.height };
  });
  check(button.shown && /Update ready/.test(button.text), `no "Update ready" notice: ${JSON.stringify(button)}`);
  check(button.h >= 44, `the update button is too small to tap: ${button.h}px`);
  await p.screenshot({ path: path.join(out, 'delivery_update_ready.png') });
  await p.touchscreen.tap(button.x, button.y);
  await waitFor(p, 'the update button did not bring the new build', (v) => v === third, 60000,
                (q) => q.evaluate(() => window.crease.ready() && window.crease.version()).catch(() => null));
  await waitFor(p, 'the updated build does not play', onScreenPuzzle, 90000);
  const caches = await p.evaluate(() => caches.keys());
  check(caches.length === 1 && caches[0] === `crease-${third}`, `not one cache for the build in use: ${caches}`);
  console.log(`"Update ready" brought in ${third}; one cache left: ${caches[0]}`);
  console.log('4 passed, 0 failed');
} catch (e) {
  console.error(`FAILED: ${e.stack || e}`);
  if (current) await current.screenshot({ path: path.join(out, 'delivery_failure.png') }).catch(() => {});
  process.exitCode = 1;
} finally {
  fs.writeFileSync(path.join(out, 'delivery_console.log'), logs.join('\n') + '\n');
  await browser.close();
  server.child.kill('SIGTERM');
  fs.rmSync(scratch, { recursive: true, force: true });
}
