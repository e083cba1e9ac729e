import { ChevronRightIcon } from "@radix-ui/react-icons";
import { Fragment } from "react";
import { breadcrumbPieces } from "./fileViews";

export function Breadcrumbs({ path, repositoryName }: { path: string; repositoryName: string }) {
  return (
    <nav aria-label="Breadcrumbs" className="flex max-h-8 flex-row items-center gap-1 px-2 py-1 text-[#d1d5db]">
      {breadcrumbPieces(path, repositoryName).map((piece, index) => (
        <Fragment key={index}>
          {index > 0 && <ChevronRightIcon className="text-[#9ca3af]" />}
          <span className="text-sm">{piece}</span>
        </Fragment>
      ))}
    </nav>
  );
}
