// What the browser tests share: `crease serve` on a free loopback port, and chromium's
// arguments for software WebGL2 (the test machines have no GPU).
import { spawn } from 'node:child_process';

export const launchArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox'];

// Serves `site` with the crease program; resolves to { child, url } once it says where.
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
        resolve({ child, url: m[0] });
      }
    });
    child.stderr.on('data', (d) => { text += d; });
    child.on('exit', (code) => reject(new Error(`crease serve exited with ${code}: ${text}`)));
  });
}
