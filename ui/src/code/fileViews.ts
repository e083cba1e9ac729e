const IMAGE_MARKERS = [".png", ".gif", ".jpeg", ".jpg", ".bmp"];

/** A file opens as a picture when its name holds one of these anywhere (exact case). */
export function isImageName(name: string): boolean {
  return IMAGE_MARKERS.some((marker) => name.includes(marker));
}

/**
 * Breadcrumb pieces of a path: the part after the repository's folder name when the path holds
 * it (up to a second occurrence), else the whole path, cut at "/".
 */
export function breadcrumbPieces(path: string, repositoryName: string): string[] {
  const around = path.split(repositoryName);
  const inside = around.length > 1 ? around[1] : path;
  return inside.split("/");
}
