import astro from "../assets/file-types/astro.png?inline";
import css from "../assets/file-types/css.png?inline";
import docker from "../assets/file-types/docker.png?inline";
import git from "../assets/file-types/git.png?inline";
import html from "../assets/file-types/html.png?inline";
import image from "../assets/file-types/image.png?inline";
import javascript from "../assets/file-types/javascript.png?inline";
import json from "../assets/file-types/json.png?inline";
import leaf from "../assets/file-types/leaf.png?inline";
import lock from "../assets/file-types/lock.png?inline";
import markdown from "../assets/file-types/markdown.png?inline";
import react from "../assets/file-types/react.png?inline";
import ruby from "../assets/file-types/ruby.png?inline";
import rust from "../assets/file-types/rust.png?inline";
import swift from "../assets/file-types/swift.png?inline";
import typescript from "../assets/file-types/typescript.png?inline";
import yaml from "../assets/file-types/yaml.png?inline";
import binary from "../assets/binary.png";

// The small type pictures travel inside the script; only the default image is a file.
// A Map, so that an extension such as "constructor" finds nothing an object inherits.
const BY_EXTENSION = new Map<string, string>(
  Object.entries({
    tsx: react,
    jsx: react,
    css,
    svg: image,
    png: image,
    icns: image,
    ico: image,
    gif: image,
    jpeg: image,
    jpg: image,
    tiff: image,
    bmp: image,
    ts: typescript,
    js: javascript,
    mjs: javascript,
    json,
    astro,
    md: markdown,
    markdown,
    lock,
    gitignore: git,
    gitkeep: git,
    gitattributes: git,
    keep: git,
    html,
    rs: rust,
    docker,
    swift,
    leaf,
    yaml,
    yml: yaml,
    ruby,
    ru: ruby,
    rb: ruby,
    rake: ruby,
    rspec: ruby,
  }),
);

const DOCKER_NAMES = new Set(["dockerfile", "docker-compose.yml", ".dockerignore"]);

export const DEFAULT_FILE_IMAGE = binary;

/** The picture of a file: Docker's names first, then the text after the last ".". */
export function fileTypeImage(name: string): string {
  const lower = name.toLowerCase();
  if (DOCKER_NAMES.has(lower)) return docker;
  const dot = lower.lastIndexOf(".");
  if (dot < 0) return DEFAULT_FILE_IMAGE;
  return BY_EXTENSION.get(lower.slice(dot + 1)) ?? DEFAULT_FILE_IMAGE;
}
