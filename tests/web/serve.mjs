// What the browser tests and the delivery benchmark share: their `--name value` arguments,
// the way a test stops before it starts, `crease serve` on a free loopback port, and
// chromium's arguments for software WebGL2 (the test machines have no GPU).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// `--name value` pairs of the command line as { name: value }.
export function readArgs(argv = process.argv) {
  const args = {};
  for (let i = 2; i < argv.length; i += 2) args[argv[i].replace(/^--/, '')] = argv[i + 1] ?? '';
  return args;
}
// This machine cannot run the test: ctest counts it skipped.
export function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(0);
}
// Before anything runs: say why and stop.
export function die(why) {
  console.error(`FAILED: ${why}`);
  process.exit(1);
}

export const launchArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox'];

// Serves `site` with the crease program; resolves to { child, url, port } once it says where.
export function startServer(crease, site) {
  return new Promise((resolve, reject) => {
    const child = spawn(crease, ['serve', '--site', site, '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    let text = '';
    const timer = setTimeout(() => reject(new Error(`crease serve printed no address: ${text}`)), 20000);
    child.stdout.on('data', (d) => {
      text += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve({ child, url: m[0], port: Number(m[1]) });
      }
    });
    child.stderr.on('data', (d) => { text += d; });
    child.on('exit', (code) => reject(new Error(`crease serve exited with ${code}: ${text}`)));
  });
}

// What every browser test needs before it starts: the system's chromium, a staged browser
// build in args.site, the crease program and playwright-core (from this folder's npm ci).
// Skips where the machine cannot run it, stops where the build is missing.
export async function browserTestTools(args) {
  const chromiumPath = args.chromium || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
  if (!chromiumPath || !fs.existsSync(chromiumPath)) skip('chromium is not installed (apt-get install chromium)');
  if (!args.site || !fs.existsSync(path.join(args.site, 'index.html'))) {
    if (!args.emcc) skip('Emscripten is not installed, so there is no browser build to test (apt-get install emscripten)');
    die(`no staged browser build in ${args.site}: build it with cmake --preset web && cmake --build build/web`);
  }
  if (!args.crease || !fs.existsSync(args.crease)) die(`no crease program at '${args.crease}'`);
  try {
    return { chromiumPath, playwright: await import('playwright-core') };
  } catch (e) {
    die(`playwright-core is missing: run "npm ci" in ${path.dirname(new URL(import.meta.url).pathname)} (${e.message.split('\n')[0]})`);
  }
}
