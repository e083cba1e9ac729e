import { fileTypeImage } from "./fileTypes";

export function FileIcon({ name, width }: { name: string; width: 12 | 16 }) {
  return <img src={fileTypeImage(name)} alt={name} width={width} className="shrink-0" />;
}
