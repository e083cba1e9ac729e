import { localFileUrl } from "../bridge/shell";

export function ImageView({ path }: { path: string }) {
  return (
    <div className="p-8">
      <img src={localFileUrl(path)} alt="" className="max-w-none" />
    </div>
  );
}
