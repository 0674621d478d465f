// Debian's chromium, headless, driven over the DevTools protocol by puppeteer-core (which
// downloads no browser of its own), with a phone's screen: 390 x 844 CSS pixels at 3x, touch.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export function chromium_path() {
  return process.env.CHROMIUM || "/usr/bin/chromium";
}

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "arcade-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  // Chromium will not start as root with its sandbox; players' browsers keep theirs.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  // More flags for experiments, e.g. CHROMIUM_FLAGS="--js-flags=--no-liftoff".
  if (process.env.CHROMIUM_FLAGS) args.push(...process.env.CHROMIUM_FLAGS.split(" ").filter(Boolean));
  const browser = await puppeteer.launch({ executablePath: chromium_path(), args, userDataDir: profile, headless: true });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A phone-sized page, in a context of its own (its own storage), whose console errors,
// uncaught exceptions and failed requests are kept.
export async function phone_page(browser, viewport = PHONE) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const close = page.close.bind(page);
  page.close = async () => {
    await close();
    await context.close();
  };
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  // What the game asks of the Vibration API, kept for the tests (a headless browser has none to feel).
  await page.evaluateOnNewDocument(() => {
    window.vibrations = [];
    navigator.vibrate = (ms) => window.vibrations.push(ms) > 0;
  });
  page.problems = [];
  page.lines = [];
  page.on("console", (m) => {
    page.lines.push(m.text());
    if (m.type() === "error") page.problems.push(`console error: ${m.text()}`);
  });
  page.on("pageerror", (e) => page.problems.push(`page error: ${e.message}`));
  page.on("requestfailed", (r) => page.problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on("response", (r) => {
    if (r.status() >= 400) page.problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  return page;
}

// Waits until the game has drawn `frames` frames; throws with the page's last lines otherwise.
export async function wait_frames(page, frames, timeout = 60000) {
  try {
    await page.waitForFunction((n) => window.arcade && window.arcade.frame() >= n, { timeout, polling: 100 }, frames);
  } catch (e) {
    throw new Error(`the game did not reach frame ${frames}: ${e.message}\n${page.lines.slice(-15).join("\n")}`);
  }
}
