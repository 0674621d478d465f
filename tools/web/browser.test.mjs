// The web build played in a real browser as a player plays it on a phone: the first picture,
// a tap and a drag, a purchase kept across a reload, the bot clearing the first room.
// Run by tools/web/test.sh (after the web build) as: node --test tools/web/browser.test.mjs
import assert from "node:assert/strict";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launch, PHONE, phone_page, wait_frames } from "./browser.mjs";
import { serve } from "./serve.mjs";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const site = process.env.ARCADE_WEB_SITE || join(repo, "build/web");
const shots = process.env.ARCADE_WEB_SHOTS || join(repo, "build/web-shots");

let server, browser, origin;

before(async () => {
  assert.ok(existsSync(join(site, "index.html")), `${site}/index.html is missing: build the web preset first`);
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch();
  mkdirSync(shots, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.close();
});

const call = (page, fn, ...args) => page.evaluate((f, a) => window.arcade[f](...a), fn, args);

// Share of the picture's pixels in each colour class, from a screenshot decoded in the page.
async function colours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const n = { dark: 0, grass: 0, yellow: 0, sky: 0 };
    for (let i = 0; i < d.length; i += 4) {
      const [r, gr, b] = [d[i], d[i + 1], d[i + 2]];
      if (r + gr + b < 30) n.dark++;
      else if (gr > r + 12 && gr > b + 12) n.grass++;
      if (r > 200 && gr > 180 && b < 140) n.yellow++;
      if (b > r + 20 && b > gr) n.sky++;
    }
    const total = d.length / 4;
    return Object.fromEntries(Object.entries(n).map(([k, v]) => [k, v / total]));
  }, Buffer.from(png).toString("base64"));
}

// The screenshots side by side at CSS size, as one PNG (the README's picture comes from here).
async function strip(page, pngs, path) {
  const b64 = await page.evaluate(async (list) => {
    const imgs = await Promise.all(list.map(async (b) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b}`;
      await img.decode();
      return img;
    }));
    const w = innerWidth, h = innerHeight;
    const c = new OffscreenCanvas(w * imgs.length + 8 * (imgs.length - 1), h);
    const g = c.getContext("2d");
    imgs.forEach((img, i) => g.drawImage(img, i * (w + 8), 0, w, h));
    const bytes = new Uint8Array(await (await c.convertToBlob({ type: "image/png" })).arrayBuffer());
    let s = "";
    for (const x of bytes) s += String.fromCharCode(x);
    return btoa(s);
  }, pngs.map((p) => Buffer.from(p).toString("base64")));
  writeFileSync(path, Buffer.from(b64, "base64"));
}

async function tap(page, path) {
  const at = await call(page, "tapPoint", path);
  assert.ok(at, `no interface element at ${path}`);
  await page.touchscreen.tap(at[0], at[1]);
  await wait_more(page, 3);
}

async function wait_more(page, frames) {
  await wait_frames(page, (await call(page, "frame")) + frames);
}

// Until the write-backs to IndexedDB asked for so far have finished.
async function saved(page) {
  const before = await page.evaluate(() => Module.arcadeSaved);
  await page.waitForFunction((n) => !Module.arcadeSaving && Module.arcadeSaved >= n, { polling: 50, timeout: 20000 },
    before + (await page.evaluate(() => (Module.arcadeSaving ? 1 : 0))));
}

const no_problems = (page) => assert.deepEqual(page.problems, [], "the page reported problems");

test("the hub's first picture, a tap, a drag that moves the hero, WebGL 2 and a clean console", async () => {
  const page = await phone_page(browser);
  await page.goto(origin);
  await wait_frames(page, 3);
  const webgl = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { two: !!c.getContext("webgl2"), width: c.width, height: c.height };
  });
  assert.equal(webgl.two, true, "the canvas's context is WebGL 2");
  assert.deepEqual([webgl.width, webgl.height], [1080, 2337], "a 3x phone draws within the cap");

  const shot = await page.screenshot({ path: join(shots, "hub.png") });
  const c = await colours(page, shot);
  assert.ok(c.dark < 0.05, `the picture is drawn edge to edge (${(c.dark * 100).toFixed(1)} % black)`);
  assert.ok(c.grass > 0.2, `the hub's ground fills the middle (${(c.grass * 100).toFixed(1)} % green)`);
  assert.ok(c.yellow > 0.003, `the help screen's title and the shop button show (${(c.yellow * 100).toFixed(2)} % yellow)`);
  assert.ok(await call(page, "position", "Canvas/Help"), "the help screen is up");

  const sound = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  // Headless chromium lets sound start without a gesture, so only the "after" can be seen here.
  await page.touchscreen.tap(195, 500);
  await wait_more(page, 3);
  assert.equal(await call(page, "position", "Canvas/Help"), null, "a tap clears the help screen");
  assert.equal(await sound(), "running", "the first tap starts the sound");

  const from = await call(page, "position", "Hero");
  await page.touchscreen.touchStart(195, 600);
  for (let i = 1; i <= 10; i++) {
    await page.touchscreen.touchMove(195, 600 - 12 * i);
    await wait_more(page, 1);
  }
  await wait_more(page, 20);
  const stick = await page.screenshot({ path: join(shots, "drag.png") });
  assert.ok(await call(page, "position", "Canvas/Game/Hud/Joystick"), "the joystick is shown under the finger");
  await page.touchscreen.touchEnd();
  await strip(page, [shot, stick], join(shots, "web.png"));
  const to = await call(page, "position", "Hero");
  const moved = Math.hypot(to[0] - from[0], to[2] - from[2]);
  assert.ok(moved > 1, `the hero ran ${moved.toFixed(2)} m from [${from}] to [${to}]`);
  assert.ok((await colours(page, stick)).grass > 0.2);
  // Finishing the room (debug key N) ends in a heavy vibration once the camera has moved on.
  await page.keyboard.press("n");
  const haptics = () => page.evaluate(() => {
    try { return FS.readFile("/data/haptics.jsonl", { encoding: "utf8" }); } catch (e) { return ""; }
  });
  await page.waitForFunction(() => {
    try { return FS.readFile("/data/haptics.jsonl", { encoding: "utf8" }).includes("heavy"); } catch (e) { return false; }
  }, { timeout: 30000, polling: 200 });
  const felt = await page.evaluate(() => window.vibrations);
  const ms = (await haptics()).split("\n").filter(Boolean).map((l) => ({ medium: 40, heavy: 80 })[JSON.parse(l).haptic]);
  assert.ok(felt.includes(80), "the heavy pattern is felt for 80 ms");
  assert.deepEqual(felt, ms.filter(Boolean), "each medium or heavy pattern recorded is felt, for 40 or 80 ms");
  no_problems(page);
  await page.close();
});

test("a purchase survives a reload: the piece owned and worn, the money kept", async () => {
  const page = await phone_page(browser);
  await page.goto(origin);
  await wait_frames(page, 3);
  await page.touchscreen.tap(195, 500);
  await wait_more(page, 3);
  for (let i = 0; i < 3; i++) {
    await page.keyboard.press("m");
    await wait_more(page, 2);
  }
  const shop = "Canvas/UI_Shop(Clone)/SHOP/";
  await tap(page, "Canvas/Game/Hud/Shop");
  await tap(page, shop + "Tabs/#0");
  await tap(page, shop + "Lists/#0/Viewport/Content/Items/1");
  await tap(page, shop + "Frame/BuyPanel/Buy");
  await tap(page, shop + "Frame/Close");
  const bought = { money: await call(page, "pref", "_Many"), weapon: await call(page, "pref", "Ataka") };
  assert.equal(bought.weapon, "Shotgun", "the bought weapon is worn");
  assert.equal(Number(bought.money), 50, "300$ less the shotgun's 250$");

  // IndexedDB's write finishes before the page goes: a player's reload comes seconds later.
  await saved(page);
  await page.reload();
  await wait_frames(page, 3);
  assert.equal(await call(page, "pref", "Ataka"), "Shotgun", "still worn after the reload");
  assert.equal(Number(await call(page, "pref", "_Many")), 50, "the money is kept");
  const owned = [];
  const count = Number(await call(page, "pref", "_str_dress_S.Count"));
  for (let i = 0; i < 8; i++) owned.push(await call(page, "pref", `_str_dress_S${i}`));
  assert.ok(owned.includes("Shotgun"), `owned after the reload: ${owned.filter(Boolean)} (${count})`);

  // Money alone is saved when the game goes to the background: the page hidden, then left.
  await page.touchscreen.tap(195, 500);
  await wait_more(page, 3);
  await page.keyboard.press("m");
  await wait_more(page, 3);
  assert.equal(Number(await call(page, "pref", "_Many")), 50, "not saved yet");
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  assert.equal(Number(await call(page, "pref", "_Many")), 150, "saved as the page hides");
  await saved(page);
  await page.reload();
  await wait_frames(page, 3);
  assert.equal(Number(await call(page, "pref", "_Many")), 150, "and kept across the reload");
  no_problems(page);
  await page.close();
});

test("a phone held sideways shows the turn note over the game; upright, the game alone", async () => {
  const page = await phone_page(browser, { ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: true });
  await page.goto(origin);
  await wait_frames(page, 3);
  const note = () => page.evaluate(() => {
    const n = document.getElementById("note");
    return getComputedStyle(n).display === "none" ? null : n.innerText.trim().split("\n").pop();
  });
  assert.equal(await note(), "turn your phone");
  await page.setViewport(PHONE);
  assert.equal(await note(), null);
  no_problems(page);
  await page.close();
});

test("installable: a manifest with our icons, and the game starts with no network after the first visit", async () => {
  const page = await phone_page(browser);
  await page.goto(origin);
  await wait_frames(page, 3);
  const manifest = await page.evaluate(async () => {
    const m = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
    const icons = [];
    for (const i of m.icons) {
      const img = new Image();
      img.src = i.src;
      await img.decode();
      icons.push(`${i.sizes}=${img.width}x${img.height}`);
    }
    return { display: m.display, orientation: m.orientation, icons };
  });
  assert.deepEqual(manifest, { display: "fullscreen", orientation: "portrait", icons: ["192x192=192x192", "512x512=512x512"] });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => (await caches.open("arcade-site").then((c) => c.keys())).length >= 8, { polling: 200, timeout: 20000 });
  await page.setOfflineMode(true);
  page.problems = [];
  await page.reload();
  await wait_frames(page, 3);
  no_problems(page);
  await page.close();
});

test("page options: an unknown one is left out with a warning, a bad value stops the game with its message", async () => {
  const page = await phone_page(browser);
  await page.goto(origin + "?zoom=2&seed=abc");
  await page.waitForFunction(() => Module.exitCode !== undefined, { timeout: 30000, polling: 100 });
  assert.equal(await page.evaluate(() => Module.exitCode), 2);
  assert.equal(await page.evaluate(() => document.getElementById("status").textContent), "the game stopped (2)");
  assert.ok(page.lines.some((l) => l.includes('the page option "zoom" is not one of')), page.lines.join("\n"));
  assert.ok(page.lines.includes("game: --seed needs a whole number, 0 or more"), page.lines.join("\n"));
  assert.deepEqual(page.problems, ["console error: game: could not start (see the lines above)"]);
  await page.close();
});

test("?autoplay clears room 1 of level 1 in the browser", async () => {
  // At 1x: the software rasteriser's frame rate sets how fast the game's clock runs here
  // (frames longer than 0.1 s slow it down), and the bot's play does not depend on pixels.
  const page = await phone_page(browser, { ...PHONE, deviceScaleFactor: 1 });
  await page.goto(origin + "?autoplay&seed=1");
  await page.waitForFunction(
    () => window.arcade && window.arcade.events().some((e) => e.id === "L0c1:0"),
    { timeout: 300000, polling: 500 });
  const ids = (await call(page, "events")).map((e) => e.id);
  assert.ok(ids.indexOf("L0_start:0") >= 0 && ids.indexOf("L0_start:0") < ids.indexOf("L0c1:0"), `events: ${ids}`);
  no_problems(page);
  await page.close();
});
