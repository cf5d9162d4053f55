// How fast a phone gets from a link to the first tap: the staged browser build served by
// `crease serve`, loaded in headless chromium at 390x844 with touch, on loopback and on an
// emulated slow 4G link (150 ms latency, 1.6 Mbit/s down, 750 kbit/s up), for a first visit
// (fresh profile) and a repeat visit (same profile, service worker installed).
//
//   node bench/web/delivery.mjs --crease <crease program> --site <build/web/site>
//                               [--runs N] [--profiles loopback,slow4g] [--json FILE]
//
// For every visit it reports the bytes on the wire (HTTP heads and bodies as the server sent
// them, counted by a pass-through proxy between the browser and the server) before the first
// tap and in all, the time from navigation to the first drawn frame and to the first tap (the
// level's puzzle on screen and taking taps), as medians over N runs. "Before the first tap"
// counts the responses the browser had finished receiving by then (network events of the page
// and of its service worker, which the proxy's totals check).
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { launchArgs, readArgs, startServer } from '../../tests/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = readArgs();
const runs = Number(args.runs || 3);
const profileNames = (args.profiles || 'loopback,slow4g').split(',');
function die(why) {
  console.error(`delivery: ${why}`);
  process.exit(1);
}
if (!args.crease || !fs.existsSync(args.crease)) die(`no crease program at '${args.crease}'`);
if (!args.site || !fs.existsSync(path.join(args.site, 'index.html'))) die(`no staged browser build in '${args.site}'`);
const chromiumPath = args.chromium || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
if (!chromiumPath) die('chromium is not installed');
let playwright, openSocket;
try {
  // The browser tests' copy (tests/web: npm ci), so the benchmark needs no install of its own.
  const require = createRequire(path.join(here, '../../tests/web/package.json'));
  playwright = require('playwright-core');
  // A WebSocket client: node's own where it has one, else the one playwright-core carries.
  openSocket = (url) => new Promise((resolve, reject) => {
    if (typeof WebSocket !== 'undefined') {
      const ws = new WebSocket(url);
      ws.onopen = () => resolve({ send: (t) => ws.send(t), onMessage: (fn) => { ws.onmessage = (e) => fn(e.data); }, close: () => ws.close() });
      ws.onerror = reject;
      return;
    }
    const { ws: Ws } = require('playwright-core/lib/utilsBundle');
    const ws = new Ws(url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
    ws.on('open', () => resolve({ send: (t) => ws.send(t), onMessage: (fn) => ws.on('message', (d) => fn(d.toString())), close: () => ws.close() }));
    ws.on('error', reject);
  });
} catch (e) {
  die(`playwright-core is missing: run "npm ci" in tests/web (${e.message.split('\n')[0]})`);
}

const PROFILES = {
  loopback: null,
  slow4g: { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8) },
};


// A pass-through TCP proxy that counts what the server sends to the browser.
function startProxy(targetPort) {
  const counter = { bytes: 0 };
  const server = net.createServer((client) => {
    const upstream = net.connect(targetPort, '127.0.0.1');
    upstream.on('data', (d) => { counter.bytes += d.length; });
    client.pipe(upstream);
    upstream.pipe(client);
    const end = () => { client.destroy(); upstream.destroy(); };
    client.on('error', end);
    upstream.on('error', end);
    client.on('close', end);
    upstream.on('close', end);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, counter, port: server.address().port })));
}

// A raw DevTools connection to the whole browser, beside playwright's own: it attaches to
// every page and service worker as it starts (held until attached), applies the network
// conditions there and records what each one received over the network. CDP emulation is per
// target, so a worker's fetches would otherwise run unthrottled and uncounted.
class NetworkWatch {
  static async open(port) {
    const version = await (await fetch(`http://127.0.0.1:${port}/json/version`)).json();
    const watch = new NetworkWatch(await openSocket(version.webSocketDebuggerUrl));
    await watch.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: true, flatten: true });
    return watch;
  }
  constructor(ws) {
    this.ws = ws;
    this.nextId = 1;
    this.replies = new Map();
    this.sessions = new Map();  // sessionId -> target type
    this.urls = new Map();      // sessionId:requestId -> url, or null when not from the network
    this.finished = [];         // { at, bytes, url, type }
    this.conditions = null;
    this.origin = null;  // only what the game's server sends is counted
    ws.onMessage((text) => this.onMessage(JSON.parse(text)));
  }
  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    this.ws.send(JSON.stringify(sessionId ? { id, method, params, sessionId } : { id, method, params }));
    return new Promise((resolve, reject) => this.replies.set(id, { resolve, reject }));
  }
  // Sent in one go, not one after another's answer: a held target may answer nothing until
  // it runs, and it handles the commands in order, so the conditions are in place first.
  prepare(sessionId) {
    this.send('Network.enable', {}, sessionId).catch(() => {});
    this.emulate(sessionId);
    this.send('Runtime.runIfWaitingForDebugger', {}, sessionId).catch(() => {});
  }
  emulate(sessionId) {
    const c = this.conditions || { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
    return this.send('Network.emulateNetworkConditions', c, sessionId).catch(() => {});
  }
  async setConditions(conditions) {
    this.conditions = conditions;
    await Promise.all([...this.sessions.keys()].map((id) => Promise.race([this.emulate(id), sleep(2000)])));
  }
  onMessage(m) {
    if (m.id) {
      const r = this.replies.get(m.id);
      this.replies.delete(m.id);
      if (r) (m.error ? r.reject(new Error(m.error.message)) : r.resolve(m.result));
      return;
    }
    const p = m.params || {};
    if (m.method === 'Target.attachedToTarget') {
      this.sessions.set(p.sessionId, p.targetInfo.type);
      this.prepare(p.sessionId);
    } else if (m.method === 'Target.detachedFromTarget') {
      this.sessions.delete(p.sessionId);
    } else if (m.method === 'Network.requestWillBeSent') {
      this.urls.set(`${m.sessionId}:${p.requestId}`, p.request.url);
    } else if (m.method === 'Network.responseReceived') {
      if (p.response.fromServiceWorker || p.response.fromDiskCache || p.response.fromPrefetchCache)
        this.urls.set(`${m.sessionId}:${p.requestId}`, null);
    } else if (m.method === 'Network.loadingFinished') {
      const url = this.urls.get(`${m.sessionId}:${p.requestId}`);
      if (url && this.origin && url.startsWith(this.origin))
        this.finished.push({ at: Date.now(), bytes: p.encodedDataLength, url, type: this.sessions.get(m.sessionId) });
    }
  }
  close() { this.ws.close(); }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const say = (text) => { if (args.verbose) console.error(`delivery: ${text}`); };

async function visit(watch, context, url, conditions, proxy) {
  await watch.setConditions(conditions);
  say('opening a page');
  const page = await context.newPage();
  say('page open, navigating');
  const from = watch.finished.length;
  const wireBefore = proxy.counter.bytes;
  const navigatedAt = Date.now();
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.crease && window.crease.ready(), null, { timeout: 180000, polling: 50 });
  const timing = await page.waitForFunction(() => {
    const s = window.crease.inspect();
    if (!(Array.isArray(s.plates) && s.plates.length > 0 && s.isCanPlaying)) return null;
    return { firstFrame: window.creaseFirstFrameAt, firstTap: performance.now(), origin: performance.timeOrigin };
  }, null, { timeout: 180000, polling: 'raf' }).then((h) => h.jsonValue());
  const tapAt = timing.origin + timing.firstTap;
  say(`first frame ${timing.firstFrame.toFixed(0)} ms, first tap ${timing.firstTap.toFixed(0)} ms`);
  // A fold, to see the frame cost of the game at work: the first plate that folds at once.
  const plate = await page.evaluate(() => {
    const s = window.crease.inspect();
    const rows = (s.orders && s.orders[0]) || [];
    const first = rows.slice().sort((a, b) => a.order - b.order)[0];
    return first ? window.crease.tapPoint(first.plate) : null;
  });
  if (plate) await page.touchscreen.tap(plate.x, plate.y);
  // Let what the page fetches after the first tap (packs ahead of need, the worker's
  // precache) finish, so the visit's total is complete.
  await page.waitForTimeout(conditions ? 6000 : 2500);
  const frameCost = await page.evaluate(() => window.crease.inspect().frameCost || null);
  const mine = watch.finished.slice(from);
  const beforeTap = mine.filter((f) => f.at <= tapAt).reduce((n, f) => n + f.bytes, 0);
  const files = mine.filter((f) => f.at <= tapAt).map((f) => `${f.type}: ${new URL(f.url).pathname} ${f.bytes}`);
  const wire = proxy.counter.bytes - wireBefore;
  await page.close();
  return { beforeTap, wire, firstFrame: timing.firstFrame, firstTap: timing.firstTap, navigatedAt, files, frameCost };
}

const median = (xs) => { const s = xs.slice().sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const ms = (n) => `${(n / 1000).toFixed(2)} s`;

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// A free port for the raw DevTools connection.
const debugPort = await new Promise((resolve) => {
  const probe = net.createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});
const server = await startServer(args.crease, args.site).catch((e) => die(e.message));
const proxy = await startProxy(server.port);
const url = `http://127.0.0.1:${proxy.port}/`;
const rows = [];
try {
  const browser = await playwright.chromium.launch({
    executablePath: chromiumPath, headless: true, args: [...launchArgs, `--remote-debugging-port=${debugPort}`] });
  const watch = await NetworkWatch.open(debugPort);
  watch.origin = url;
  try {
    for (const name of profileNames) {
      if (!(name in PROFILES)) die(`unknown profile '${name}' (loopback, slow4g)`);
      const results = { first: [], repeat: [] };
      for (let r = 0; r < runs; ++r) {
        const context = await browser.newContext(phone);
        results.first.push(await visit(watch, context, url, PROFILES[name], proxy));
        results.repeat.push(await visit(watch, context, url, PROFILES[name], proxy));
        await context.close();
      }
      for (const kind of ['first', 'repeat']) {
        const list = results[kind];
        rows.push({
          profile: name, visit: kind,
          beforeTap: median(list.map((x) => x.beforeTap)), wire: median(list.map((x) => x.wire)),
          firstFrame: median(list.map((x) => x.firstFrame)), firstTap: median(list.map((x) => x.firstTap)),
          frameMedian: median(list.map((x) => (x.frameCost ? x.frameCost.median : NaN))),
          frameP99: median(list.map((x) => (x.frameCost ? x.frameCost.p99 : NaN))),
          files: list[0].files,
        });
      }
    }
  } finally {
    watch.close();
    await browser.close();
  }
} finally {
  server.child.kill('SIGTERM');
  proxy.server.close();
}

console.log(`\nDelivery of ${args.site} (medians of ${runs} runs; chromium ${phone.viewport.width}x${phone.viewport.height}, touch)\n`);
console.log('| link | visit | bytes before first tap | bytes on the wire in all | first frame | first tap | frame cost, median / p99 |');
console.log('|---|---|---|---|---|---|---|');
const frame = (r) => (Number.isNaN(r.frameMedian) ? 'n/a' : `${r.frameMedian.toFixed(2)} / ${r.frameP99.toFixed(2)} ms`);
for (const r of rows)
  console.log(`| ${r.profile} | ${r.visit} | ${kb(r.beforeTap)} | ${kb(r.wire)} | ${ms(r.firstFrame)} | ${ms(r.firstTap)} | ${frame(r)} |`);
if (args.verbose) for (const r of rows) console.log(`\n${r.profile} ${r.visit}, fetched before the first tap:\n  ${r.files.join('\n  ')}`);
if (args.json) fs.writeFileSync(args.json, JSON.stringify(rows, null, 2));
