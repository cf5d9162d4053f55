// Phone screens in the system's chromium: on five viewports (three phones, a tablet and a
// landscape window) a sample of levels — the first, one from the middle of the order and the
// one with the most plates — each opened on its own, must show every plate inside the
// screen's safe area and the area the game framed it into, the puzzle centred there; then a
// player's run at 390 x 844 takes a picture of every screen (loading, playing, a fold, the
// level end, settings, add gems, a rewarded ad, the theme shop, the locked-theme alert, the
// stand-alone puzzle scene) into --out, for looking at.
//
//   node phone_screens.mjs --crease <crease program> --site <build/web/site> --content <content>
//                          --out <folder> [--chromium <path>] [--emcc <path>]
//
// Prints "SKIPPED: <why>" and exits 0 where this machine cannot run it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserTestTools, die, launchArgs, readArgs, startServer } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = readArgs();

const failures = [];
function check(condition, why) {
  if (!condition) {
    failures.push(why);
    console.error(`FAILED: ${why}`);
  }
  return condition;
}

const { chromiumPath, playwright } = await browserTestTools(args);
const site = args.site;
if (!args.content || !fs.existsSync(path.join(args.content, 'Scenes'))) die(`no content folder at '${args.content}'`);
const out = args.out || path.join(here, 'output', 'phone-screens');
fs.mkdirSync(out, { recursive: true });

// --- the sample of levels, from the content itself ------------------------------------------
function plateCount(file) {
  const text = fs.readFileSync(file, 'utf8');
  return (text.match(/"type":\s*"FoldPlateController"/g) || []).length;
}
const levels = fs.readdirSync(path.join(args.content, 'Scenes'))
  .filter((f) => /^\d+\.json$/.test(f))
  .map((f) => ({ name: f.replace(/\.json$/, ''), plates: plateCount(path.join(args.content, 'Scenes', f)) }))
  .filter((l) => l.plates > 0)
  .sort((a, b) => Number(a.name) - Number(b.name));
if (levels.length === 0) die('the content has no numbered level scenes');
const largest = levels.reduce((best, l) => (l.plates > best.plates ? l : best), levels[0]);
const sample = [...new Set([levels[0].name, levels[Math.floor(levels.length / 2)].name, largest.name])];


const viewports = [
  { name: '360x640', viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { name: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { name: '412x915', viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  { name: '768x1024', viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { name: '1280x720', viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
];

const inspect = (page) => page.evaluate(() => window.crease.inspect());
async function waitFor(page, what, predicate, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const state = await inspect(page).catch(() => null);
    if (state && predicate(state)) return state;
    if (Date.now() > until) throw new Error(`${what}; the game shows ${JSON.stringify(state)}`);
    await page.waitForTimeout(100);
  }
}
const framed = (s) => Array.isArray(s.plates) && s.plates.length > 0 && s.puzzleArea && s.plates.every((p) => p.screenRect);
const inside = (r, a, slack = 1) => r[0] >= a[0] - slack && r[1] >= a[1] - slack && r[2] <= a[2] + slack && r[3] <= a[3] + slack;
const fmt = (r) => `[${r.map((v) => v.toFixed(1)).join(', ')}]`;

// Every plate inside the safe area and the framed area; the puzzle centred in the framed area
// within 3 % of its size.
function checkFraming(state, where) {
  for (const p of state.plates) {
    check(inside(p.screenRect, state.safeArea), `${where}: ${p.path} ${fmt(p.screenRect)} leaves the safe area ${fmt(state.safeArea)}`);
    check(inside(p.screenRect, state.puzzleArea), `${where}: ${p.path} ${fmt(p.screenRect)} leaves the puzzle's area ${fmt(state.puzzleArea)}`);
  }
  const [r, a] = [state.screenRect, state.puzzleArea];
  const dx = Math.abs((r[0] + r[2]) / 2 - (a[0] + a[2]) / 2) / (a[2] - a[0]);
  const dy = Math.abs((r[1] + r[3]) / 2 - (a[1] + a[3]) / 2) / (a[3] - a[1]);
  check(dx <= 0.03 && dy <= 0.03, `${where}: the puzzle ${fmt(r)} is off the centre of ${fmt(a)} by ${(100 * dx).toFixed(1)} % and ${(100 * dy).toFixed(1)} %`);
  const fill = Math.max((r[2] - r[0]) / (a[2] - a[0]), (r[3] - r[1]) / (a[3] - a[1]));
  check(fill >= 0.7, `${where}: the puzzle fills only ${(100 * fill).toFixed(0)} % of its area`);
}

async function levelsOnEveryViewport(browser, url) {
  for (const vp of viewports) {
    const context = await browser.newContext(vp);
    const page = await context.newPage();
    try {
      for (const level of sample) {
        const where = `${vp.name}, level ${level}`;
        await page.goto(`${url}?scene=${encodeURIComponent(level)}`);
        await page.waitForFunction(() => window.crease && window.crease.ready(), null, { timeout: 120000 });
        const state = await waitFor(page, `${where}: the puzzle is not framed`, framed);
        checkFraming(state, where);
      }
      await page.waitForTimeout(600);  // the page's splash has faded
      await page.screenshot({ path: path.join(out, `${vp.name}-level-${largest.name}.png`) });
    } catch (e) {
      check(false, `${vp.name}: ${String(e).split('\n')[0]}`);
    } finally {
      await context.close();
    }
  }
}

// --- every screen of a player's run at 390 x 844 -----------------------------------------------
async function everyScreen(browser, url) {
  const context = await browser.newContext(viewports[1]);
  const page = await context.newPage();
  const shot = (name) => page.screenshot({ path: path.join(out, `390x844-${name}.png`) });
  const tapNode = async (p) => {
    const r = await page.evaluate((q) => window.crease.rect(q), p);
    if (!check(r, `no interface node '${p}' to tap`)) return;
    await page.touchscreen.tap((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
  };
  // Game time follows the page's frames, which a busy machine slows: wait for states, not times.
  const waitActive = (p, on = true) => page.waitForFunction(([q, v]) => window.crease.isActive(q) === v, [p, on], { timeout: 60000 });
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.crease && window.crease.ready(), null, { timeout: 120000 });
    await shot('01-loading');
    let state = await waitFor(page, 'no level came on screen', (s) => framed(s) && s.isCanPlaying, 90000);
    await waitActive('UIGame/Safe/LevelTitle');
    await page.waitForTimeout(1200);
    await shot('02-level');
    checkFraming(state, '390x844, the whole game');
    const rows = state.orders[0].map((r, i) => ({ ...r, i })).sort((a, b) => a.order - b.order || a.i - b.i);
    const order = rows.map((r) => r.plate).concat(state.anytime || []).filter((p, i, all) => p && all.indexOf(p) === i);
    for (const [i, plate] of order.entries()) {
      const p = await page.evaluate((q) => window.crease.tapPoint(q), plate);
      await page.touchscreen.tap(p.x, p.y);
      if (i === 0) {
        await waitFor(page, `${plate} does not fold`, (s) => s.plates.some((q) => q.path === plate && q.state === 'Folding'), 30000);
        await shot('03-folding');
      }
      // The next tap only once this fold is done: the puzzle ignores taps while a plate turns.
      await waitFor(page, `${plate} did not finish folding`,
        (s) => (s.plates || []).every((q) => q.path !== plate || q.state === 'Folded') || s.results.length > 0, 30000);
    }
    await waitActive('UIGame/Safe/BoxGemWin');
    await waitActive('UIGame/Safe/BtnNext');
    await page.waitForTimeout(500);
    await shot('04-level-end');
    await tapNode('UIGame/Safe/BtnNext');
    state = await waitFor(page, 'the next level did not come', (s) => framed(s) && s.isCanPlaying && s.results.length === 0, 60000);
    await waitActive('UIGame/Safe/BtnSetting');
    await page.waitForTimeout(1500);
    await tapNode('UIGame/Safe/BtnSetting');
    await waitActive('Popups/PopupSetting');
    await page.waitForTimeout(500);
    await shot('05-settings');
    await tapNode('Popups/PopupSetting/Main/BtnClose');
    await waitActive('Popups/PopupSetting', false);
    await tapNode('UIGame/Safe/BtnGemBox');
    await waitActive('Popups/PopupAddGem');
    await page.waitForTimeout(500);
    await shot('06-add-gems');
    await tapNode('Popups/PopupAddGem/Main/BtnWatchAd');
    await waitActive('SimulatedAd/CloseButton');
    await page.waitForTimeout(300);
    await shot('07-rewarded-ad');
    await tapNode('SimulatedAd/CloseButton');  // closed early: no reward, the popup stays
    await page.waitForFunction(() => !window.crease.isActive('SimulatedAd/CloseButton'), null, { timeout: 60000 });
    await waitActive('Popups/PopupAddGem');
    await page.waitForTimeout(300);
    await tapNode('Popups/PopupAddGem/Main/BtnClose');
    await waitActive('Popups/PopupAddGem', false);
    await tapNode('UIGame/Safe/LeftDock/BtnTheme');
    await waitActive('Popups/PopupTheme');
    await page.waitForTimeout(800);
    await shot('08-theme-shop');
    await tapNode('Popups/PopupTheme/Bottom/Main/Scroll/Content/Theme_3');
    await waitActive('Popups/PopupAlert');
    await page.waitForTimeout(500);
    await shot('09-locked-theme-alert');
    await page.goto(`${url}?scene=PuzzleTest`);
    await page.waitForFunction(() => window.crease && window.crease.ready(), null, { timeout: 120000 });
    state = await waitFor(page, 'the stand-alone puzzle scene is not framed', framed);
    await page.waitForTimeout(500);
    await shot('10-puzzle-scene');
    checkFraming(state, '390x844, the stand-alone puzzle scene');
  } catch (e) {
    check(false, `the run at 390x844: ${String(e).split('\n')[0]}`);
    await shot('failed').catch(() => {});
  } finally {
    await context.close();
  }
}

const started = Date.now();
const server = await startServer(args.crease, site);
const browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: launchArgs });
try {
  console.log(`levels ${sample.join(', ')} (the largest has ${largest.plates} plates) on ${viewports.map((v) => v.name).join(', ')}`);
  await levelsOnEveryViewport(browser, server.url);
  await everyScreen(browser, server.url);
} finally {
  await browser.close();
  server.child.kill();
}
console.log(`${failures.length ? 'FAILED' : 'passed'} in ${((Date.now() - started) / 1000).toFixed(0)} s; pictures in ${out}`);
process.exit(failures.length ? 1 : 0);
