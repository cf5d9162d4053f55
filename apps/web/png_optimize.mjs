// Lossless PNG recompression for the browser build: the same pixels in the fewest bytes this
// machine's zlib can find. Each picture is re-encoded in the smallest colour form that holds
// its pixels exactly (palette, grey, RGB or RGBA) with every row filter strategy, and the
// smallest result is kept when it beats the original. The result is decoded again and
// compared with the original pixels: a mismatch throws, so a broken picture never ships.
import zlib from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
function crc32(buf) {
  let c = 0xffffffff;
  for (let i = 0; i < buf.length; ++i) c = CRC_TABLE[(c ^ buf[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

// The picture's pixels as RGBA rows, or null for forms this does not read (16-bit, fewer
// than 8 bits, interlaced): those are kept as they are.
export function decodePng(bytes) {
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG');
  let at = 8, ihdr = null, palette = null, alpha = null;
  const idat = [];
  while (at + 8 <= bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    at += 12 + length;
    if (type === 'IHDR') ihdr = data;
    else if (type === 'PLTE') palette = data;
    else if (type === 'tRNS') alpha = data;
    else if (type === 'IDAT') idat.push(data);
    else if (type === 'IEND') break;
  }
  if (!ihdr) throw new Error('no IHDR chunk');
  const width = ihdr.readUInt32BE(0), height = ihdr.readUInt32BE(4);
  const depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
  if (depth !== 8 || interlace !== 0 || !(colour in CHANNELS)) return null;
  const channels = CHANNELS[colour];
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('truncated image data');
  const rows = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = prev ? prev[i] : 0;
      const c = prev && i >= channels ? prev[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`bad row filter ${filter}`);
      out[i] = v & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    const s = p * channels;
    let r, g, b, al = 255;
    if (colour === 0) r = g = b = rows[s];
    else if (colour === 4) { r = g = b = rows[s]; al = rows[s + 1]; }
    else if (colour === 2) { r = rows[s]; g = rows[s + 1]; b = rows[s + 2]; }
    else if (colour === 6) { r = rows[s]; g = rows[s + 1]; b = rows[s + 2]; al = rows[s + 3]; }
    else {
      const i = rows[s];
      if (!palette || 3 * i + 2 >= palette.length) throw new Error('palette index out of range');
      r = palette[3 * i]; g = palette[3 * i + 1]; b = palette[3 * i + 2];
      al = alpha && i < alpha.length ? alpha[i] : 255;
    }
    rgba[4 * p] = r; rgba[4 * p + 1] = g; rgba[4 * p + 2] = b; rgba[4 * p + 3] = al;
  }
  return { width, height, rgba };
}

function filterRows(pixels, width, height, channels, strategy) {
  const stride = width * channels;
  const out = Buffer.alloc(height * (stride + 1));
  const candidates = [Buffer.alloc(stride), Buffer.alloc(stride), Buffer.alloc(stride), Buffer.alloc(stride), Buffer.alloc(stride)];
  for (let y = 0; y < height; ++y) {
    const row = pixels.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : null;
    const wanted = strategy === 'adaptive' ? [0, 1, 2, 3, 4] : [strategy];
    let best = -1, bestScore = Infinity;
    for (const f of wanted) {
      const dst = candidates[f];
      let score = 0;
      for (let i = 0; i < stride; ++i) {
        const a = i >= channels ? row[i - channels] : 0;
        const b = prev ? prev[i] : 0;
        const c = prev && i >= channels ? prev[i - channels] : 0;
        let pred = 0;
        if (f === 1) pred = a;
        else if (f === 2) pred = b;
        else if (f === 3) pred = (a + b) >> 1;
        else if (f === 4) {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        const v = (row[i] - pred) & 0xff;
        dst[i] = v;
        score += v < 128 ? v : 256 - v;
      }
      if (score < bestScore) { bestScore = score; best = f; }
    }
    out[y * (stride + 1)] = best;
    candidates[best].copy(out, y * (stride + 1) + 1);
  }
  return out;
}

// The smallest exact colour form of RGBA pixels.
function colourForm({ width, height, rgba }) {
  const n = width * height;
  let opaque = true, grey = true;
  const colours = new Map();
  for (let p = 0; p < n; ++p) {
    const r = rgba[4 * p], g = rgba[4 * p + 1], b = rgba[4 * p + 2], a = rgba[4 * p + 3];
    if (a !== 255) opaque = false;
    if (r !== g || g !== b) grey = false;
    if (colours.size <= 256) {
      const key = ((r << 24) | (g << 16) | (b << 8) | a) >>> 0;
      if (!colours.has(key)) colours.set(key, colours.size);
    }
  }
  const forms = [];
  if (colours.size <= 256) {
    // Transparent entries first, so that tRNS stays short.
    const keys = [...colours.keys()].sort((x, y) => ((x & 0xff) === 255) - ((y & 0xff) === 255) || x - y);
    const index = new Map(keys.map((k, i) => [k, i]));
    const pixels = Buffer.alloc(n);
    for (let p = 0; p < n; ++p)
      pixels[p] = index.get(((rgba[4 * p] << 24) | (rgba[4 * p + 1] << 16) | (rgba[4 * p + 2] << 8) | rgba[4 * p + 3]) >>> 0);
    const plte = Buffer.alloc(3 * keys.length);
    const trns = [];
    keys.forEach((k, i) => {
      plte[3 * i] = k >>> 24; plte[3 * i + 1] = (k >>> 16) & 0xff; plte[3 * i + 2] = (k >>> 8) & 0xff;
      if ((k & 0xff) !== 255) trns.push(k & 0xff);
    });
    forms.push({ colour: 3, channels: 1, pixels, plte, trns: trns.length ? Buffer.from(trns) : null });
  }
  const channels = grey ? (opaque ? 1 : 2) : opaque ? 3 : 4;
  const colour = grey ? (opaque ? 0 : 4) : opaque ? 2 : 6;
  const pixels = Buffer.alloc(n * channels);
  for (let p = 0; p < n; ++p) {
    if (grey) {
      pixels[p * channels] = rgba[4 * p];
      if (!opaque) pixels[p * channels + 1] = rgba[4 * p + 3];
    } else {
      for (let k = 0; k < channels; ++k) pixels[p * channels + k] = rgba[4 * p + k];
    }
  }
  forms.push({ colour, channels, pixels, plte: null, trns: null });
  return forms;
}

function encode(width, height, form, strategy) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; ihdr[9] = form.colour; ihdr[10] = 0; ihdr[11] = 0; ihdr[12] = 0;
  const filtered = filterRows(form.pixels, width, height, form.channels, strategy);
  const data = zlib.deflateSync(filtered, { level: 9, memLevel: 9, windowBits: 15 });
  const parts = [SIGNATURE, chunk('IHDR', ihdr)];
  if (form.plte) parts.push(chunk('PLTE', form.plte));
  if (form.trns) parts.push(chunk('tRNS', form.trns));
  parts.push(chunk('IDAT', data), chunk('IEND', Buffer.alloc(0)));
  return Buffer.concat(parts);
}

function samePixels(a, b) {
  return a.width === b.width && a.height === b.height && a.rgba.equals(b.rgba);
}

/// The smallest lossless encoding of a PNG file's bytes (the bytes themselves when nothing
/// beats them, or when the form is one this does not read).
export function optimizePng(bytes) {
  const picture = decodePng(bytes);
  if (!picture) return bytes;
  let best = bytes;
  for (const form of colourForm(picture)) {
    for (const strategy of [0, 1, 2, 4, 'adaptive']) {
      const candidate = encode(picture.width, picture.height, form, strategy);
      if (candidate.length < best.length) best = candidate;
    }
  }
  if (best !== bytes && !samePixels(decodePng(best), picture)) throw new Error('re-encoded picture differs from the original');
  return best;
}
