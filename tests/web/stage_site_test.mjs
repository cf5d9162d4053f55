// The site stager and its picture recompressor, on a small content folder of their own:
// every content file lands in exactly one pack, packs and compressed copies give back the
// bytes that went in, pictures keep every pixel, and the page and worker name what exists.
//
//   node stage_site_test.mjs
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { decodePng, optimizePng } from '../../apps/web/png_optimize.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let passed = 0, failed = 0;
function test(name, fn) {
  try {
    fn();
    passed++;
    console.log(`ok ${name}`);
  } catch (e) {
    failed++;
    console.log(`FAILED ${name}: ${e.stack || e}`);
  }
}
function check(condition, why) {
  if (!condition) throw new Error(why);
}

// --- PNG files written the plain way (filter none, one IDAT), as a generator would ----------
const CRC = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  let c = 0xffffffff;
  for (const b of body) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE((c ^ 0xffffffff) >>> 0);
  return Buffer.concat([len, body, crc]);
}
function plainPng(width, height, channels, colour, pixels, extra = []) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = colour;
  const rows = Buffer.alloc(height * (width * channels + 1));
  for (let y = 0; y < height; ++y) pixels.copy(rows, y * (width * channels + 1) + 1, y * width * channels, (y + 1) * width * channels);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr), ...extra,
    chunk('IDAT', zlib.deflateSync(rows, { level: 1 })), chunk('IEND', Buffer.alloc(0))]);
}
// RGBA pixels of a small picture: `kind` picks what the recompressor can exploit.
function picture(kind, w = 40, h = 30) {
  const rgba = Buffer.alloc(w * h * 4);
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x) {
      const i = 4 * (y * w + x);
      if (kind === 'flat') { rgba[i] = x < w / 2 ? 200 : 30; rgba[i + 1] = 90; rgba[i + 2] = 40; rgba[i + 3] = y < 3 ? 0 : 255; }
      else if (kind === 'grey') { rgba[i] = rgba[i + 1] = rgba[i + 2] = (x * 6 + y) & 0xff; rgba[i + 3] = 255; }
      else if (kind === 'opaque') { rgba[i] = (x * 7) & 0xff; rgba[i + 1] = (y * 11) & 0xff; rgba[i + 2] = (x * y) & 0xff; rgba[i + 3] = 255; }
      else { rgba[i] = (x * 7) & 0xff; rgba[i + 1] = (y * 11) & 0xff; rgba[i + 2] = (x * y) & 0xff; rgba[i + 3] = (x * 13 + y * 5) & 0xff; }
    }
  return { width: w, height: h, rgba };
}

test('recompressed pictures keep every pixel in every colour form and never grow', () => {
  const cases = [];
  for (const kind of ['flat', 'grey', 'opaque', 'alpha']) {
    const p = picture(kind);
    cases.push([`${kind} as RGBA`, p, plainPng(p.width, p.height, 4, 6, p.rgba)]);
  }
  const opaque = picture('opaque');
  const rgb = Buffer.alloc(opaque.width * opaque.height * 3);
  for (let i = 0; i < opaque.width * opaque.height; ++i) opaque.rgba.copy(rgb, 3 * i, 4 * i, 4 * i + 3);
  cases.push(['opaque as RGB', opaque, plainPng(opaque.width, opaque.height, 3, 2, rgb)]);
  // A palette picture with transparent entries, as some tools write them.
  const plte = Buffer.from([255, 0, 0, 0, 255, 0, 0, 0, 255]);
  const trns = Buffer.from([0, 128]);
  const idx = Buffer.alloc(20 * 10);
  for (let i = 0; i < idx.length; ++i) idx[i] = i % 3;
  const pal = { width: 20, height: 10, rgba: Buffer.alloc(20 * 10 * 4) };
  for (let i = 0; i < idx.length; ++i) {
    plte.copy(pal.rgba, 4 * i, 3 * idx[i], 3 * idx[i] + 3);
    pal.rgba[4 * i + 3] = idx[i] < trns.length ? trns[idx[i]] : 255;
  }
  cases.push(['palette', pal, plainPng(20, 10, 1, 3, idx, [chunk('PLTE', plte), chunk('tRNS', trns)])]);
  for (const [what, expected, bytes] of cases) {
    const read = decodePng(bytes);
    check(read.rgba.equals(expected.rgba), `${what}: the original reads back wrong`);
    const small = optimizePng(bytes);
    check(small.length <= bytes.length, `${what}: grew from ${bytes.length} to ${small.length}`);
    const again = decodePng(small);
    check(again.width === expected.width && again.height === expected.height && again.rgba.equals(expected.rgba),
          `${what}: the recompressed picture has other pixels`);
  }
  // Flat art, the interface's kind, shrinks a lot (it gets a palette).
  const big = picture('flat', 240, 160);
  const flat = plainPng(big.width, big.height, 4, 6, big.rgba);
  const small = optimizePng(flat);
  check(small.length < flat.length / 2, `a flat picture went from ${flat.length} to only ${small.length} bytes`);
  check(small.readUInt8(8 + 8 + 9) === 3, 'a flat picture did not get a palette');
});

test('forms it does not read are kept byte for byte, damaged files are refused', () => {
  const p = picture('opaque', 8, 8);
  const png = plainPng(8, 8, 4, 6, p.rgba);
  const sixteen = Buffer.from(png);
  sixteen[8 + 8 + 8] = 16;  // IHDR bit depth
  // (its CRC is now wrong, which the reader does not check; the form alone decides)
  check(optimizePng(sixteen) === sixteen, 'a 16-bit picture was re-encoded');
  let refused = false;
  try {
    optimizePng(Buffer.from('not a picture'));
  } catch (e) {
    refused = /not a PNG/.test(e.message);
  }
  check(refused, 'a file that is not a PNG was not refused');
});

// --- the stager on a small content folder ----------------------------------------------------
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'crease-stage-'));
const content = path.join(scratch, 'content');
const write = (rel, bytes) => {
  fs.mkdirSync(path.dirname(path.join(content, rel)), { recursive: true });
  fs.writeFileSync(path.join(content, rel), bytes);
};
const png = (kind) => { const p = picture(kind); return plainPng(p.width, p.height, 4, 6, p.rgba); };
write('Scenes/Boot.json', JSON.stringify({ nodes: [{ name: 'Boot' }] }));
write('Scenes/Loading.json', JSON.stringify({ nodes: [{ name: 'L', components: [{ type: 'Image', Sprite: 'Sprites/Themes/bg_meadow' }] }] }));
write('Scenes/Game.json', JSON.stringify({ nodes: [{ name: 'UIGame', template: 'Prefabs/UI/UIGame' }, { name: 'Popups', template: 'Prefabs/UI/Popups' }] }));
write('Scenes/1.json', JSON.stringify({ nodes: [{ name: 'Bg', components: [{ type: 'Image', Sprite: 'Sprites/Themes/bg_sky' }] }, { name: 'P', components: [{ type: 'Image', Sprite: 'Sprites/Levels/1' }] }] }));
write('Scenes/2.json', JSON.stringify({ nodes: [{ name: 'P', components: [{ type: 'Image', Sprite: 'Sprites/Levels/2' }] }] }));
write('Scenes/Theme2_1.json', JSON.stringify({ nodes: [{ name: 'P', components: [{ type: 'Image', Sprite: 'Sprites/Levels/Theme2_1' }] }] }));
write('Scenes/Fixture_A.json', JSON.stringify({ nodes: [{ name: 'F' }] }));
write('Prefabs/UI/UIGame.json', JSON.stringify({ nodes: [{ name: 'HUD', components: [{ type: 'Image', Sprite: 'Sprites/UI/icon_gem' }] }] }));
write('Prefabs/UI/Popups.json', JSON.stringify({ nodes: [{ name: 'Pop', components: [{ type: 'Image', Sprite: 'Sprites/UI/popup_frame' }] }] }));
write('Data/Theme.json', '{"Params":[]}');
write('Fonts/Sans.ttf', Buffer.from('\x00\x01\x00\x00font', 'latin1'));
write('Audios/BG.ogg', Buffer.from('OggS music'));
write('Audios/fold.ogg', Buffer.from('OggS fold'));
write('Sprites/Levels/1.png', png('opaque'));
write('Sprites/Levels/2.png', png('alpha'));
write('Sprites/Levels/Theme2_1.png', png('grey'));
write('Sprites/Themes/bg_sky.png', png('opaque'));
write('Sprites/Themes/bg_meadow.png', png('grey'));
write('Sprites/Themes/bg_sea.png', png('opaque'));
write('Sprites/Themes/icon_sea.png', png('flat'));
write('Sprites/UI/icon_gem.png', png('flat'));
write('Sprites/UI/popup_frame.png', png('flat'));
write('Sprites/UI/popup_frame.json', '{"border":[1,1,1,1]}');
write('Sprites/app_icon_192.png', png('flat'));
write('Sprites/app_icon_512.png', png('flat'));
write('Videos/Promo.json', '{"frames":2}');
write('Videos/Promo/0001.png', png('flat'));
write('Videos/Promo/0002.png', png('grey'));
write('README.md', 'notes, not content');
const bin = path.join(scratch, 'bin');
fs.mkdirSync(bin);
fs.writeFileSync(path.join(bin, 'crease.js'), 'var Module = Module || {};'.repeat(40));
fs.writeFileSync(path.join(bin, 'crease.wasm'), Buffer.concat([Buffer.from('\0asm\x01\0\0\0', 'latin1'), Buffer.alloc(4000, 7)]));
const out = path.join(scratch, 'site');
const stage = () => spawnSync(process.execPath, [path.join(here, '../../apps/web/stage_site.mjs'), '--bin', bin,
  '--page', path.join(here, '../../apps/web/page'), '--content', content, '--out', out, '--cache', path.join(scratch, 'cache')], { encoding: 'utf8' });
const run = stage();
const site = (rel) => fs.readFileSync(path.join(out, rel));
let index = null;
function untar(bytes) {
  const files = new Map();
  let at = 0;
  while (at + 512 <= bytes.length) {
    const name = bytes.toString('utf8', at, at + 100).replace(/\0.*$/s, '');
    if (!name) break;
    const size = parseInt(bytes.toString('latin1', at + 124, at + 136), 8);
    files.set(name, bytes.subarray(at + 512, at + 512 + size));
    at += 512 + Math.ceil(size / 512) * 512;
  }
  return files;
}

test('the stager runs and says what it made', () => {
  check(run.status === 0, `stage_site failed: ${run.stderr}`);
  check(/packs, .* MB brotli in all/.test(run.stdout), run.stdout);
  const name = fs.readdirSync(path.join(out, 'packs')).find((f) => /^index\.[0-9a-f]{12}\.json$/.test(f));
  index = JSON.parse(site(`packs/${name}`));
});

test('every content file is in exactly one pack, split by what needs it when', () => {
  const expected = {
    boot: ['Data/Theme.json', 'Fonts/Sans.ttf', 'Prefabs/UI/Popups.json', 'Prefabs/UI/UIGame.json', 'Scenes/1.json', 'Scenes/Boot.json',
           'Scenes/Game.json', 'Scenes/Loading.json', 'Sprites/Levels/1.png', 'Sprites/Themes/bg_meadow.png', 'Sprites/Themes/bg_sky.png',
           'Sprites/UI/icon_gem.png', 'Videos/Promo.json'],
    'level-2': ['Scenes/2.json', 'Sprites/Levels/2.png'],
    'level-Theme2_1': ['Scenes/Theme2_1.json', 'Sprites/Levels/Theme2_1.png'],
    'scene-Fixture_A': ['Scenes/Fixture_A.json'],
    'theme-sea': ['Sprites/Themes/bg_sea.png'],
    'theme-icons': ['Sprites/Themes/icon_sea.png'],
    ui: ['Sprites/UI/popup_frame.json', 'Sprites/UI/popup_frame.png', 'Sprites/app_icon_192.png', 'Sprites/app_icon_512.png'],
    audio: ['Audios/BG.ogg', 'Audios/fold.ogg'],
    'video-Promo': ['Videos/Promo/0001.png', 'Videos/Promo/0002.png'],
  };
  for (const [pack, files] of Object.entries(expected))
    check(JSON.stringify(index.packs[pack] && index.packs[pack].files) === JSON.stringify(files),
          `pack ${pack} holds ${JSON.stringify(index.packs[pack] && index.packs[pack].files)}, not ${JSON.stringify(files)}`);
  check(Object.keys(index.packs).length === Object.keys(expected).length, `unexpected packs: ${Object.keys(index.packs)}`);
  check(JSON.stringify(index.prefetch) === JSON.stringify(['audio', 'ui', 'theme-icons']), `prefetch list ${index.prefetch}`);
});

test('packs give back the content files, pictures with the same pixels, under their hash', () => {
  for (const [name, pack] of Object.entries(index.packs)) {
    const bytes = site(pack.url);
    check(bytes.length === pack.bytes, `${name}: the index says ${pack.bytes} bytes, the file has ${bytes.length}`);
    const files = untar(bytes);
    check(JSON.stringify([...files.keys()]) === JSON.stringify(pack.files), `${name}: the archive lists ${[...files.keys()]}`);
    for (const [file, got] of files) {
      const original = fs.readFileSync(path.join(content, file));
      if (file.endsWith('.png')) check(decodePng(got).rgba.equals(decodePng(original).rgba), `${file}: other pixels`);
      else check(got.equals(original), `${file}: other bytes`);
    }
    const hash = /\.([0-9a-f]{12})\.pack$/.exec(pack.url);
    check(hash && pack.url.startsWith(`packs/${name}.`), `${name}: no content hash in ${pack.url}`);
  }
});

test('compressed copies decompress to their file and exist only where they are smaller', () => {
  let copies = 0;
  for (const rel of fs.readdirSync(out, { recursive: true })) {
    const full = path.join(out, rel);
    if (!fs.statSync(full).isFile() || /\.(br|gz)$/.test(rel)) continue;
    const original = fs.readFileSync(full);
    if (fs.existsSync(`${full}.br`)) {
      check(zlib.brotliDecompressSync(fs.readFileSync(`${full}.br`)).equals(original), `${rel}.br does not give ${rel}`);
      check(fs.statSync(`${full}.br`).size < original.length, `${rel}.br is not smaller`);
      copies++;
    }
    if (fs.existsSync(`${full}.gz`)) check(zlib.gunzipSync(fs.readFileSync(`${full}.gz`)).equals(original), `${rel}.gz does not give ${rel}`);
    if (rel.endsWith('.png')) check(!fs.existsSync(`${full}.br`), `${rel} got a brotli copy`);
  }
  check(copies >= 5, `only ${copies} compressed copies`);
  check(!fs.existsSync(path.join(out, 'README.md')), 'notes were staged');
});

test('the page and the worker name files that exist, and a second run changes nothing', () => {
  const html = site('index.html').toString();
  check(!/@[A-Z_]+@/.test(html), 'index.html has an unfilled placeholder');
  const build = JSON.parse(/window\.creaseBuild = (\{.*?\});/.exec(html)[1]);
  for (const f of [build.wasm, build.game, build.index, build.boot]) check(fs.existsSync(path.join(out, f)), `index.html names ${f}, which is not there`);
  check(build.version === site('version.txt').toString().trim(), 'index.html and version.txt disagree on the version');
  const sw = site('sw.js').toString();
  check(sw.includes(`'crease-' + VERSION`) && sw.includes(`const VERSION = '${build.version}'`), 'the worker has another version');
  const precache = JSON.parse(/const PRECACHE = (\[.*?\]);/.exec(sw)[1]);
  check(precache.includes(build.boot) && precache.includes(build.wasm), `the worker does not keep the boot pack and the game: ${precache}`);
  for (const f of precache) if (f !== './') check(fs.existsSync(path.join(out, f)), `the worker keeps ${f}, which is not there`);
  const before = fs.readdirSync(out, { recursive: true }).sort();
  const again = stage();
  check(again.status === 0, again.stderr);
  check(JSON.stringify(fs.readdirSync(out, { recursive: true }).sort()) === JSON.stringify(before), 'a second run made other files');
  check(site('version.txt').toString().trim() === build.version, 'the same inputs gave another version');
});

test('a changed picture gets a new pack name and the old one leaves the site', () => {
  const oldUrl = index.packs['level-2'].url;
  write('Sprites/Levels/2.png', png('opaque'));
  const r = stage();
  check(r.status === 0, r.stderr);
  const name = fs.readdirSync(path.join(out, 'packs')).find((f) => /^index\.[0-9a-f]{12}\.json$/.test(f));
  const fresh = JSON.parse(site(`packs/${name}`));
  check(fresh.packs['level-2'].url !== oldUrl, 'the changed pack kept its name');
  check(!fs.existsSync(path.join(out, oldUrl)), 'the old pack is still in the site');
  check(fresh.packs.boot.url === index.packs.boot.url, 'an unchanged pack got a new name');
});

fs.rmSync(scratch, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed ? 1 : 0;
