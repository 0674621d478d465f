// The web build's figures, beside the desktop build's in the same run (not a test):
//   node bench/web.mjs [FRAMES]   (after ./play --web or cmake --build --preset web, and the
//                                  release build for the desktop side)
// 1. the page request to the first frame on the loopback, and what the site weighs as a
//    server sends it (gzip);
// 2. the same autoplay stretch (seed 1, FRAMES frames) in chromium at 390x844x3 (DPR=1 for 1x)
//    and natively at the browser's mean frame time (at most 0.1 s, as a windowed frame's is),
//    so both step about the same game time per frame: the
//    simulation frame's median in each, and in the browser the drawing and the whole frame.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const { launch, phone_page, wait_frames } = await import(join(repo, "tools/web/browser.mjs"));
const { serve } = await import(join(repo, "tools/web/serve.mjs"));
const site = join(repo, "build/web");
const frames = Number(process.argv[2] || 1200);
const scale = Number(process.env.DPR || 3);

const sizes = {};
for (const f of readdirSync(site)) {
  const raw = readFileSync(join(site, f));
  sizes[f] = { raw: raw.length, gzip: gzipSync(raw, { level: 9 }).length };
}
const mb = (n) => (n / 1048576).toFixed(2);
const core = ["index.wasm", "index.data", "index.js", "index.html"];
console.log("transfer (gzip -9, MB):", core.map((f) => `${f} ${mb(sizes[f].gzip)} (raw ${mb(sizes[f].raw)})`).join(", "),
  `; together ${mb(core.reduce((a, f) => a + sizes[f].gzip, 0))}`);

const server = await serve(site);
const origin = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
try {
  const { PHONE } = await import(join(repo, "tools/web/browser.mjs"));
  const page = await phone_page(browser, { ...PHONE, deviceScaleFactor: scale });
  await page.evaluateOnNewDocument(() => {
    window.frameTimes = [];
    const tick = (t) => {
      if (window.arcade && window.arcade.frame() >= 1) {
        if (window.firstFrameAt === undefined) window.firstFrameAt = performance.now();
        window.frameTimes.push(t);
      }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await page.goto(origin + "?autoplay&seed=1");
  await wait_frames(page, frames, 600000);
  const web = await page.evaluate(() => {
    const t = window.frameTimes;
    const gaps = t.slice(1).map((x, i) => x - t[i]).sort((a, b) => a - b);
    return { first: window.firstFrameAt, stats: window.arcade.stats(), gap: gaps[gaps.length >> 1],
             frame: window.arcade.frame(), seconds: (t[t.length - 1] - t[0]) / 1000 };
  });
  // A windowed frame's time is held at 0.1 s at most, as the browser's was.
  const dt = Math.min(web.seconds / web.frame, 0.1);
  console.log(`first frame: ${web.first.toFixed(0)} ms after the page request`);
  console.log(`browser (390x844 css at ${scale}x, isolated ${await page.evaluate(() => crossOriginIsolated)}, picture ${await page.evaluate(() => { const c = document.getElementById("canvas"); return c.width + "x" + c.height; })}):` +
    ` simulation median ${web.stats.frame_ms.median.toFixed(2)} ms, drawing median ${web.stats.phases_ms.render.median.toFixed(2)} ms,` +
    ` whole frame (between animation frames) median ${web.gap.toFixed(1)} ms, ${web.frame} frames, mean dt ${((web.seconds / web.frame) * 1000).toFixed(1)} ms`);
  await page.close();

  const data = mkdtempSync(join(tmpdir(), "arcade-bench-"));
  execFileSync(join(repo, "build/release/game"), ["--headless", "--autoplay", "--seed", "1", "--quiet", "--frames", String(web.frame),
    "--dt", String(dt), "--data", data, "--stats", join(data, "stats.json")]);
  const native = JSON.parse(readFileSync(join(data, "stats.json"), "utf8"));
  console.log(`desktop (headless, same frames and dt): simulation median ${native.frame_ms.median.toFixed(2)} ms;` +
    ` browser / desktop ${(web.stats.frame_ms.median / native.frame_ms.median).toFixed(2)}x`);
  console.log("phases, browser vs desktop median ms:", Object.keys(native.phases_ms)
    .map((k) => `${k} ${web.stats.phases_ms[k].median.toFixed(2)}/${native.phases_ms[k].median.toFixed(2)}`).join(", "));
} finally {
  await browser.close();
  server.close();
}
