// Draws the page's file-type pictures and the default file image as PNG files under
// src/assets/. Run by hand (`node scripts/render-images.mjs`) after changing a drawing;
// the PNGs are committed, so the build needs neither this script nor a browser.
import { chromium } from "playwright-core";

const label = (text, fill, color, size = 26) =>
  `<rect x="4" y="4" width="56" height="56" rx="8" fill="${fill}"/>` +
  `<text x="32" y="${32 + size * 0.36}" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="${size}" text-anchor="middle" fill="${color}">${text}</text>`;

const shield = (fill, text) =>
  `<path d="M10 4h44l-4 46-18 10-18-10z" fill="${fill}"/>` +
  `<text x="32" y="40" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="22" text-anchor="middle" fill="#fff">${text}</text>`;

const DRAWINGS = {
  react:
    `<g fill="none" stroke="#22d3ee" stroke-width="3"><ellipse cx="32" cy="32" rx="27" ry="10"/>` +
    `<ellipse cx="32" cy="32" rx="27" ry="10" transform="rotate(60 32 32)"/>` +
    `<ellipse cx="32" cy="32" rx="27" ry="10" transform="rotate(120 32 32)"/></g><circle cx="32" cy="32" r="5" fill="#22d3ee"/>`,
  css: shield("#2563eb", "3"),
  image:
    `<rect x="4" y="10" width="56" height="44" rx="5" fill="#0ea5e9"/><circle cx="20" cy="24" r="6" fill="#fde047"/>` +
    `<path d="M4 50l18-18 12 12 8-8 18 18v0a5 5 0 0 1-5 0H9z" fill="#16a34a"/>`,
  typescript: label("TS", "#3178c6", "#fff"),
  javascript: label("JS", "#f7df1e", "#111"),
  json: `<text x="32" y="44" font-family="DejaVu Sans Mono, monospace" font-weight="bold" font-size="34" text-anchor="middle" fill="#facc15">{}</text>`,
  astro:
    `<path d="M24 6h16l14 40c-6-3-12-4-18-4h-8c-6 0-12 1-18 4z" fill="#ff5d01"/>` +
    `<path d="M22 48c2 6 6 10 10 10s8-4 10-10c-6 2-14 2-20 0z" fill="#7c3aed"/>`,
  markdown:
    `<rect x="2" y="14" width="60" height="36" rx="5" fill="none" stroke="#e5e7eb" stroke-width="4"/>` +
    `<path d="M10 42V22h6l6 8 6-8h6v20h-6V31l-6 8-6-8v11z M44 22h6v10h6l-9 10-9-10h6z" fill="#e5e7eb"/>`,
  lock:
    `<path d="M20 28v-8a12 12 0 0 1 24 0v8" fill="none" stroke="#ca8a04" stroke-width="6"/>` +
    `<rect x="12" y="28" width="40" height="30" rx="5" fill="#eab308"/><circle cx="32" cy="42" r="5" fill="#78350f"/>`,
  git:
    `<rect x="10" y="10" width="44" height="44" rx="6" fill="#f05033" transform="rotate(45 32 32)"/>` +
    `<g stroke="#fff" stroke-width="4" fill="#fff"><line x1="26" y1="20" x2="26" y2="44"/><line x1="26" y1="22" x2="38" y2="34"/>` +
    `<circle cx="26" cy="20" r="4"/><circle cx="26" cy="44" r="4"/><circle cx="38" cy="34" r="4"/></g>`,
  html: shield("#e34f26", "5"),
  rust:
    `<ellipse cx="32" cy="38" rx="20" ry="13" fill="#f74c00"/><circle cx="26" cy="30" r="3" fill="#111"/><circle cx="38" cy="30" r="3" fill="#111"/>` +
    `<g stroke="#f74c00" stroke-width="4" fill="none" stroke-linecap="round"><path d="M12 34L4 22l6-4"/><path d="M52 34l8-12-6-4"/>` +
    `<path d="M16 46l-6 8"/><path d="M48 46l6 8"/><path d="M24 50l-2 8"/><path d="M40 50l2 8"/></g>`,
  docker:
    `<path d="M4 34h52c4 0 5-4 4-6 3-1 4-3 4-3s-3-2-7 0c-1-3-3-5-3-5s-3 3-2 7H4c0 14 10 22 26 22 16 0 24-8 26-15" fill="#2496ed"/>` +
    `<g fill="#2496ed" stroke="#fff" stroke-width="1.5"><rect x="10" y="26" width="7" height="7"/><rect x="18" y="26" width="7" height="7"/>` +
    `<rect x="26" y="26" width="7" height="7"/><rect x="34" y="26" width="7" height="7"/><rect x="18" y="18" width="7" height="7"/>` +
    `<rect x="26" y="18" width="7" height="7"/><rect x="26" y="10" width="7" height="7"/></g>`,
  swift:
    `<rect x="4" y="4" width="56" height="56" rx="12" fill="#f05138"/>` +
    `<path d="M44 46c4-6 2-16-8-26 4 8 4 14 2 18-8-4-16-12-22-18 5 6 10 11 14 15-6-3-12-7-16-11 6 9 14 17 24 22-6 3-14 2-22-2 10 8 22 8 28 2z" fill="#fff"/>`,
  leaf:
    `<path d="M6 50l8-8 8 4v10l-8 4-8-4z" fill="#6b7280"/>` +
    `<text x="40" y="40" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="20" text-anchor="middle" fill="#22c55e">Leaf</text>`,
  yaml:
    `<path d="M12 4h30l12 12v44H12z" fill="#e5e7eb"/><path d="M42 4v12h12" fill="#9ca3af"/>` +
    `<text x="33" y="46" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="13" text-anchor="middle" fill="#cb171e">YAML</text>`,
  ruby:
    `<path d="M16 8h32l12 16-28 34L4 24z" fill="#cc342d"/><path d="M4 24h56M16 8l6 16 10 34 10-34 6-16M22 24L32 8l10 16" fill="none" stroke="#fca5a5" stroke-width="1.5"/>`,
};

const DEFAULT_IMAGE =
  `<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#60a5fa"/><stop offset="1" stop-color="#1d4ed8"/></linearGradient></defs>` +
  `<g fill="none" stroke="url(#g)" stroke-width="44" stroke-linecap="round" stroke-linejoin="round">` +
  `<polyline points="150,150 50,256 150,362"/><polyline points="362,150 462,256 362,362"/><line x1="296" y1="110" x2="216" y2="402"/></g>`;

const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox", "--disable-gpu"] });
const page = await browser.newPage();

async function render(svgBody, size, viewBox, path) {
  await page.setViewportSize({ width: size, height: size });
  await page.setContent(
    `<html><body style="margin:0;background:transparent"><svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="${viewBox}">${svgBody}</svg></body></html>`,
  );
  await page.screenshot({ path, omitBackground: true, clip: { x: 0, y: 0, width: size, height: size } });
}

for (const [name, body] of Object.entries(DRAWINGS)) {
  await render(body, 64, "0 0 64 64", `src/assets/file-types/${name}.png`);
}
await render(DEFAULT_IMAGE, 512, "0 0 512 512", "src/assets/binary.png");
await browser.close();
