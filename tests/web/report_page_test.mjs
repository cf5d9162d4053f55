// The operator's report page in the system's chromium, on a phone and on a desktop screen.
//
//   node report_page_test.mjs --crease <crease program> --events <analytics file> --out <folder>
//                             [--chromium <path>]
//
// It writes the page with `crease report`, opens it from disk with every request other than
// the page itself refused, and checks that the page asks for nothing, carries no script,
// draws its charts (bars with a size on screen, the hardest levels in their own colour),
// shows every section and does not run wider than a phone's screen. Screenshots go to --out.
// Prints "SKIPPED: <why>" and exits 0 where this machine cannot run it.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1] ?? '';
const failures = [];
const check = (condition, why) => { if (!condition) failures.push(why); };

const chromiumPath = args.chromium || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
if (!chromiumPath || !fs.existsSync(chromiumPath)) {
  console.log('SKIPPED: chromium is not installed (apt-get install chromium)');
  process.exit(0);
}
let playwright;
try {
  playwright = await import('playwright-core');
} catch (e) {
  console.error(`FAILED: playwright-core is missing: run "npm ci" in ${here}`);
  process.exit(1);
}
const out = args.out || path.join(here, 'output-report');
fs.mkdirSync(out, { recursive: true });
const page = path.join(out, 'report.html');
const made = spawnSync(args.crease, ['report', args.events, '-o', page, '--db', ''], { encoding: 'utf8' });
if (made.status !== 0) {
  console.error(`FAILED: crease report answered ${made.status}: ${made.stderr}`);
  process.exit(1);
}

const browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
const pageUrl = 'file://' + path.resolve(page);
for (const [name, width, height, mobile] of [['phone', 390, 844, true], ['desktop', 1280, 900, false]]) {
  const context = await browser.newContext({ viewport: { width, height }, isMobile: mobile, hasTouch: mobile, deviceScaleFactor: mobile ? 2 : 1 });
  const tab = await context.newPage();
  const asked = [];
  await tab.route('**/*', (route) => {
    const url = route.request().url();
    if (url === pageUrl) return route.continue();
    asked.push(url);
    return route.abort();
  });
  await tab.goto(pageUrl);
  const seen = await tab.evaluate(() => {
    const box = (e) => e.getBoundingClientRect();
    const charts = [...document.querySelectorAll('svg.chart')];
    const bars = [...document.querySelectorAll('svg.chart rect.bar')].filter((r) => box(r).width > 0 && box(r).height > 0);
    const strong = [...document.querySelectorAll('#difficulty svg rect.bar.strong')];
    return {
      charts: charts.length,
      chartsWithSize: charts.filter((c) => box(c).width > 150 && box(c).height > 40).length,
      bars: bars.length,
      strong: strong.length,
      strongColour: strong.length ? getComputedStyle(strong[0]).fill : '',
      plainColour: bars.length ? getComputedStyle(document.querySelector('#difficulty svg rect.bar:not(.strong)') || bars[0]).fill : '',
      sections: [...document.querySelectorAll('section')].map((s) => s.id),
      scripts: document.querySelectorAll('script').length,
      pageWidth: document.documentElement.scrollWidth,
      viewWidth: window.innerWidth,
      malformedRows: document.querySelectorAll('#malformed tbody tr').length,
    };
  });
  check(asked.length === 0, `${name}: the page asked for ${asked.join(', ')}`);
  check(seen.scripts === 0, `${name}: the page carries ${seen.scripts} scripts`);
  check(seen.charts >= 6 && seen.chartsWithSize === seen.charts, `${name}: ${seen.chartsWithSize} of ${seen.charts} charts drawn with a size`);
  check(seen.bars >= 10, `${name}: only ${seen.bars} bars on screen`);
  check(seen.strong >= 1 && seen.strongColour !== seen.plainColour,
        `${name}: the hardest levels do not stand out (${seen.strong} marked, ${seen.strongColour} vs ${seen.plainColour})`);
  for (const id of ['overview', 'difficulty', 'funnel', 'retention', 'ads', 'economy', 'cross', 'events', 'malformed'])
    check(seen.sections.includes(id), `${name}: no section '${id}'`);
  check(seen.malformedRows >= 1, `${name}: the bad lines are not listed`);
  check(seen.pageWidth <= seen.viewWidth + 1, `${name}: the page is ${seen.pageWidth} px wide on a ${seen.viewWidth} px screen`);
  await tab.screenshot({ path: path.join(out, `report-${name}.png`) });
  await tab.evaluate(() => document.getElementById('difficulty').scrollIntoView());
  await tab.screenshot({ path: path.join(out, `report-${name}-difficulty.png`) });
  await context.close();
}
await browser.close();
if (failures.length) {
  for (const f of failures) console.error(`FAILED: ${f}`);
  process.exit(1);
}
console.log(`report page: charts drawn on a phone and a desktop screen; screenshots in ${out}`);
