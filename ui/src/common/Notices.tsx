import { MagnifyingGlassIcon } from "@radix-ui/react-icons";
import { Spinner, Text } from "@radix-ui/themes";
import type { ReactNode } from "react";
import { ExclamationCircleIcon } from "../icons/ExclamationCircleIcon";

/** An icon over a short muted text, centred: the empty states of the panels. */
export function Notice({ icon, children, className = "" }: { icon: ReactNode; children: ReactNode; className?: string }) {
  return (
    <div className={`flex flex-col items-center justify-center gap-4 ${className}`}>
      {icon}
      <Text size="2" className="tracking-[0.05em] text-[#d1d5db]">
        {children}
      </Text>
    </div>
  );
}

export function NothingSelected({ text, className }: { text: string; className?: string }) {
  return (
    <Notice className={className} icon={<MagnifyingGlassIcon className="text-[#9ca3af]" />}>
      {text}
    </Notice>
  );
}

/** The lists' loading look: a turning exclamation mark over "Loading...". */
export function TurningLoading() {
  return (
    <div className="flex flex-col items-center">
      <ExclamationCircleIcon width={20} height={20} className="animate-spin text-[#9ca3af] [animation-duration:1s]" />
      <span className="mt-1 text-[12px] text-[#9ca3af]">Loading...</span>
    </div>
  );
}

/** The other views' loading look: a medium blue spinner over "Loading...". */
export function SpinnerLoading() {
  return (
    <div className="flex flex-col items-center">
      <Spinner size="2" className="text-[#3b82f6]" />
      <span className="mt-1 text-[12px] text-[#9ca3af]">Loading...</span>
    </div>
  );
}

export function PanelBody({ children }: { children: ReactNode }) {
  return <div className="flex min-h-0 flex-1 flex-col bg-[#030712] p-2">{children}</div>;
}
