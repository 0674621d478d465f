// Serves a folder on 127.0.0.1 as a plain static host would (gzip when asked for), for
// ./play --web and the browser tests. Usage: node serve.mjs DIR [PORT]; PORT 0 picks a free one.
// Prints "serving http://127.0.0.1:PORT/" once it listens. Only files inside DIR are served.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";

const kinds = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".css": "text/css",
};

export function serve(dir, port = 0) {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    try {
      let path = decodeURIComponent(new URL(req.url, "http://x").pathname);
      if (path.endsWith("/")) path += "index.html";
      const file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error("outside"), { code: "ENOENT" });
      if (!(await stat(file)).isFile()) throw Object.assign(new Error("not a file"), { code: "ENOENT" });
      let body = await readFile(file);
      // Cross-origin isolation gives the page's clock its fine resolution (for the frame
      // timings); the site loads nothing from elsewhere, so it changes nothing else.
      const headers = { "Content-Type": kinds[extname(file)] || "application/octet-stream", "Cache-Control": "no-cache",
                        "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" };
      if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && extname(file) !== ".png") {
        body = gzipSync(body, { level: 6 });
        headers["Content-Encoding"] = "gzip";
      }
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
    } catch (e) {
      res.writeHead(e.code === "ENOENT" || e.code === "ENOTDIR" ? 404 : 500, { "Content-Type": "text/plain" });
      res.end(e.code === "ENOENT" || e.code === "ENOTDIR" ? "not found\n" : "server error\n");
    }
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const dir = process.argv[2];
  if (!dir) {
    console.error("usage: node serve.mjs DIR [PORT]");
    process.exit(2);
  }
  const port = Number(process.argv[3] || 0);
  try {
    const server = await serve(dir, port);
    console.log(`serving http://127.0.0.1:${server.address().port}/`);
  } catch (e) {
    console.error(e.code === "EADDRINUSE" ? `serve: port ${port} is taken; pick another (ARCADE_WEB_PORT for ./play --web)` : `serve: ${e.message}`);
    process.exit(1);
  }
}
