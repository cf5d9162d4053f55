// Stages the browser build as a site any static host can serve:
//
//   index.html, sw.js, version.txt, manifest.webmanifest, icons   (names fixed, revalidated)
//   page.<hash>.js, crease.<hash>.js, crease.<hash>.wasm          (names carry their content hash)
//   packs/<pack>.<hash>.pack, packs/index.<hash>.json             (the content folder, in parts)
//
// and beside every file whose compressed forms are smaller, <file>.br (brotli, quality 11)
// and <file>.gz (gzip, level 9) for the server to send to browsers that accept them.
//
// The content folder is split into packs (ustar archives of content files): "boot" holds what
// the boot, loading and game scenes, the HUD and the first level need; every other level has
// a pack of its own with its pictures; every theme background one; "theme-icons", "ui" and
// "audio" hold the rest of the pictures and the sounds. The index lists each pack's files and
// URL; the page fetches "boot" before the game starts and the others when the game asks.
// Pictures are recompressed losslessly on the way (png_optimize.mjs), with a cache in
// --cache so that only changed pictures cost time.
//
//   node stage_site.mjs --bin <folder of crease.js/.wasm> --page <apps/web/page>
//        --content <content> --out <site> --cache <folder> [--boot-levels 1]
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { optimizePng } from './png_optimize.mjs';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['bin', 'page', 'content', 'out', 'cache'])
  if (!args[need]) {
    console.error(`stage_site: --${need} is missing`);
    process.exit(2);
  }
const bootLevels = (args['boot-levels'] || '1').split(',');
// The templates on screen from the start (the HUD); the pictures of the others (popups, shop
// items) come with the "ui" pack, fetched ahead of need.
const bootTemplates = (args['boot-templates'] || 'Prefabs/UI/UIGame').split(',');

const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const hashed = (name, bytes) => {
  const dot = name.lastIndexOf('.');
  return `${name.slice(0, dot)}.${sha(bytes).slice(0, 12)}${name.slice(dot)}`;
};

// --- the content folder -------------------------------------------------------------------
function listFiles(root, dir = '') {
  const out = [];
  for (const e of fs.readdirSync(path.join(root, dir), { withFileTypes: true })) {
    const rel = dir ? `${dir}/${e.name}` : e.name;
    if (e.isDirectory()) out.push(...listFiles(root, rel));
    else if (e.isFile() && !e.name.endsWith('.md')) out.push(rel);
  }
  return out.sort();
}
const contentFiles = listFiles(args.content);
const contentSet = new Set(contentFiles);

// The content files a resource path names ("Sprites/UI/panel" -> the .png and its .json).
function filesOf(resource) {
  return ['.json', '.png', '.ogg', '.wav', '.txt', '.ttf'].map((ext) => resource + ext).filter((f) => contentSet.has(f));
}
// Resource paths named anywhere in a JSON document, and the templates it builds from.
function referencesOf(file, seen = new Set()) {
  if (seen.has(file)) return [];
  seen.add(file);
  const out = [];
  const walk = (v) => {
    if (typeof v === 'string') {
      if (/^(Sprites|Audios|Prefabs|Data|Fonts|Videos)\//.test(v)) out.push(v);
    } else if (Array.isArray(v)) v.forEach(walk);
    else if (v && typeof v === 'object') Object.values(v).forEach(walk);
  };
  walk(JSON.parse(fs.readFileSync(path.join(args.content, file), 'utf8')));
  const all = [];
  for (const r of out)
    for (const f of filesOf(r)) {
      all.push(f);
      if (f.startsWith('Prefabs/') && f.endsWith('.json')) all.push(...referencesOf(f, seen));
    }
  return all;
}

const packOf = new Map();  // content file -> pack name
const put = (file, pack) => { if (!packOf.has(file)) packOf.set(file, pack); };
const bootScenes = ['Boot', 'Loading', 'Game'];
// What the game reads by name at start: its scenes, every template and table, the fonts.
for (const f of contentFiles)
  if (/^(Prefabs|Data|Fonts)\//.test(f) || /^Videos\/[^/]+\.json$/.test(f) || bootScenes.some((s) => f === `Scenes/${s}.json`))
    put(f, 'boot');
// A promotion clip's frames come when the clip is shown.
for (const f of contentFiles) {
  const m = /^Videos\/([^/]+)\//.exec(f);
  if (m) put(f, `video-${m[1]}`);
}
// Pictures: those of the boot and loading scenes, the first level and the HUD. Scenes are
// scanned without descending into templates; the HUD's templates are scanned whole.
function picturesOf(file, descend) {
  const seen = new Set();
  if (!descend) for (const f of contentFiles) if (f.startsWith('Prefabs/')) seen.add(f);
  return referencesOf(file, seen).filter((f) => f.startsWith('Sprites/'));
}
for (const s of [...bootScenes, ...bootLevels]) for (const f of picturesOf(`Scenes/${s}.json`, false)) put(f, 'boot');
for (const t of bootTemplates) for (const f of picturesOf(`${t}.json`, true)) if (!f.startsWith('Sprites/Themes/icon_')) put(f, 'boot');
for (const level of bootLevels) put(`Scenes/${level}.json`, 'boot');
// Every other scene with the level pictures it shows; pictures of themes and the interface
// it names are left to their own packs.
for (const f of contentFiles) {
  const m = /^Scenes\/(.+)\.json$/.exec(f);
  if (!m || packOf.has(f)) continue;
  const pack = /^(\d+|Theme\d+_\d+)$/.test(m[1]) ? `level-${m[1]}` : `scene-${m[1]}`;
  put(f, pack);
  for (const r of referencesOf(f)) if (r.startsWith('Sprites/Levels/')) put(r, pack);
}
for (const f of contentFiles) {
  if (packOf.has(f)) continue;
  let m;
  if ((m = /^Sprites\/Themes\/bg_([^/.]+)\./.exec(f))) put(f, `theme-${m[1]}`);
  else if (f.startsWith('Sprites/Themes/')) put(f, 'theme-icons');
  else if (f.startsWith('Audios/')) put(f, 'audio');
  else put(f, 'ui');
}

// --- pictures, recompressed losslessly (cached by their bytes) ----------------------------
fs.mkdirSync(args.cache, { recursive: true });
function contentBytes(file) {
  const bytes = fs.readFileSync(path.join(args.content, file));
  if (!file.endsWith('.png')) return bytes;
  const cached = path.join(args.cache, `${sha(bytes)}.png`);
  if (fs.existsSync(cached)) return fs.readFileSync(cached);
  const small = optimizePng(bytes);
  fs.writeFileSync(cached, small);
  return small;
}

// --- packs: ustar archives ----------------------------------------------------------------
function tarHeader(name, size) {
  if (Buffer.byteLength(name) > 99) throw new Error(`content path too long for a pack: ${name}`);
  const h = Buffer.alloc(512);
  h.write(name, 0, 'utf8');
  h.write('0000644\0', 100);
  h.write('0000000\0', 108);
  h.write('0000000\0', 116);
  h.write(size.toString(8).padStart(11, '0') + '\0', 124);
  h.write('00000000000\0', 136);  // no time: the same content gives the same pack
  h.write('        ', 148);
  h.write('0', 156);
  h.write('ustar\0', 257);
  h.write('00', 263);
  let sum = 0;
  for (const b of h) sum += b;
  h.write(sum.toString(8).padStart(6, '0') + '\0 ', 148);
  return h;
}
function tar(files) {
  const parts = [];
  for (const [name, bytes] of files) {
    parts.push(tarHeader(name, bytes.length), bytes);
    if (bytes.length % 512) parts.push(Buffer.alloc(512 - (bytes.length % 512)));
  }
  parts.push(Buffer.alloc(1024));
  return Buffer.concat(parts);
}

const outputs = new Map();  // site path -> bytes
const packNames = [...new Set(packOf.values())].sort((a, b) => (a === 'boot' ? -1 : b === 'boot' ? 1 : a.localeCompare(b, 'en', { numeric: true })));
const index = { packs: {} };
for (const name of packNames) {
  const files = contentFiles.filter((f) => packOf.get(f) === name);
  const bytes = tar(files.map((f) => [f, contentBytes(f)]));
  const url = `packs/${hashed(`${name}.pack`, bytes)}`;
  outputs.set(url, bytes);
  index.packs[name] = { url, bytes: bytes.length, files };
}
// Fetched once the first level is on screen, ahead of need, in this order.
index.prefetch = ['audio', 'ui', 'theme-icons'].filter((p) => p in index.packs);
const indexBytes = Buffer.from(JSON.stringify(index));
const indexUrl = `packs/${hashed('index.json', indexBytes)}`;
outputs.set(indexUrl, indexBytes);

// --- the page -----------------------------------------------------------------------------
const read = (dir, f) => fs.readFileSync(path.join(dir, f));
const wasm = read(args.bin, 'crease.wasm');
const wasmUrl = hashed('crease.wasm', wasm);
const gameJs = read(args.bin, 'crease.js');
const gameJsUrl = hashed('crease.js', gameJs);
const pageJs = read(args.page, 'page.js');
const pageJsUrl = hashed('page.js', pageJs);
outputs.set(wasmUrl, wasm);
outputs.set(gameJsUrl, gameJs);
outputs.set(pageJsUrl, pageJs);
outputs.set('manifest.webmanifest', read(args.page, 'manifest.webmanifest'));
outputs.set('icon-192.png', contentBytes('Sprites/app_icon_192.png'));
outputs.set('icon-512.png', contentBytes('Sprites/app_icon_512.png'));

// The build's version: every file the page can load, by content.
const version = sha(Buffer.from([...outputs.keys()].sort().map((k) => `${k}:${sha(outputs.get(k))}`).join('\n'))).slice(0, 12);
const build = { version, wasm: wasmUrl, game: gameJsUrl, index: indexUrl, boot: index.packs.boot.url, bootBytes: index.packs.boot.bytes };
const fill = (template, values) => template.replace(/@([A-Z_]+)@/g, (m, key) => {
  if (!(key in values)) throw new Error(`no value for ${m}`);
  return values[key];
});
outputs.set('index.html', Buffer.from(fill(read(args.page, 'index.html').toString(), {
  BUILD: JSON.stringify(build), PAGE_JS: pageJsUrl, GAME_JS: gameJsUrl, WASM: wasmUrl, BOOT_PACK: build.boot, PACK_INDEX: indexUrl,
})));
// The worker keeps the shell and the boot pack from the start; every pack it fetches later
// goes into the same cache, so the version reloads and plays offline.
const precache = ['./', 'index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', pageJsUrl, gameJsUrl, wasmUrl, indexUrl, build.boot];
const packUrls = Object.values(index.packs).map((p) => p.url);
outputs.set('sw.js', Buffer.from(fill(read(args.page, 'sw.js.in').toString(), {
  VERSION: version, PRECACHE: JSON.stringify(precache), PACKS: JSON.stringify(packUrls),
})));
outputs.set('version.txt', Buffer.from(`${version}\n`));

// --- the site folder: exactly these files, each with its smaller compressed forms ----------
const keep = new Set();
fs.mkdirSync(path.join(args.out, 'packs'), { recursive: true });
const writeIfChanged = (file, bytes) => {
  const full = path.join(args.out, file);
  keep.add(file);
  if (fs.existsSync(full) && fs.readFileSync(full).equals(bytes)) return;
  fs.writeFileSync(full, bytes);
};
// Brotli at its highest level takes a second a megabyte: each form is made once per content.
function cachedForm(bytes, kind, make) {
  const file = path.join(args.cache, `${sha(bytes)}.${kind}`);
  if (fs.existsSync(file)) return fs.readFileSync(file);
  const made = make();
  fs.writeFileSync(file, made);
  return made;
}
// Already-compressed pictures and sounds do not shrink: they go as they are.
const compressible = (file) => !/\.(png|ogg)$/.test(file);
let wire = 0, raw = 0;
for (const [file, bytes] of outputs) {
  writeIfChanged(file, bytes);
  raw += bytes.length;
  let smallest = bytes.length;
  if (compressible(file)) {
    const br = cachedForm(bytes, 'br', () => zlib.brotliCompressSync(bytes, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    } }));
    const gz = cachedForm(bytes, 'gz', () => zlib.gzipSync(bytes, { level: 9, memLevel: 9 }));
    if (br.length < bytes.length) { writeIfChanged(`${file}.br`, br); smallest = Math.min(smallest, br.length); }
    if (gz.length < bytes.length) writeIfChanged(`${file}.gz`, gz);
  }
  wire += smallest;
}
for (const file of listFiles(args.out)) if (!keep.has(file)) fs.rmSync(path.join(args.out, file));
// The build tool's mark that the site is up to date, even when nothing in it changed.
const now = new Date();
fs.utimesSync(path.join(args.out, 'version.txt'), now, now);

const boot = ['index.html', pageJsUrl, gameJsUrl, wasmUrl, indexUrl, build.boot]
  .reduce((n, f) => n + (fs.existsSync(path.join(args.out, `${f}.br`)) ? fs.statSync(path.join(args.out, `${f}.br`)).size : outputs.get(f).length), 0);
console.log(`stage_site: ${packNames.length} packs, ${(raw / 1e6).toFixed(2)} MB raw, ${(wire / 1e6).toFixed(2)} MB brotli in all, ` +
            `${(boot / 1e3).toFixed(0)} KB brotli before the first level (version ${version})`);
