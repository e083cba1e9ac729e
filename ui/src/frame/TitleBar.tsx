import { useEffect, useState } from "react";
import { appVersion } from "../bridge/shell";
import { useEnvironment } from "../state/EnvironmentProvider";

/** The bar's own surface is the window's drag region; its two texts are not. */
export function TitleBar() {
  const { current } = useEnvironment();
  const [version, setVersion] = useState<string>();

  useEffect(() => {
    let alive = true;
    appVersion()
      .then((text) => alive && setVersion(text))
      .catch(() => {
        // Without a version the bar keeps "N/A".
      });
    return () => {
      alive = false;
    };
  }, []);

  return (
    <div
      id="titlebar"
      data-varnu-drag-region=""
      className="fixed left-0 right-0 top-0 z-10 flex flex-row items-center justify-between bg-[#1c1c1c] pl-2 text-[#d1d5db]"
    >
      <span className="pl-2 text-[18px] font-bold italic text-primary">Varnu Code &amp; Deploy</span>
      <span className="px-4 text-sm font-semibold italic">
        {version === undefined ? "N/A" : `v${version} - ${current}`}
      </span>
    </div>
  );
}
