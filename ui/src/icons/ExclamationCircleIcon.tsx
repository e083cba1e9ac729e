import type { SVGProps } from "react";

/** An outline exclamation mark in a circle, drawn like the kit's 15 x 15 outline icons. */
export function ExclamationCircleIcon(props: SVGProps<SVGSVGElement>) {
  return (
    <svg width="15" height="15" viewBox="0 0 15 15" fill="none" aria-hidden="true" {...props}>
      <circle cx="7.5" cy="7.5" r="6.55" stroke="currentColor" strokeWidth="0.9" />
      <path d="M7.5 3.9v4.6" stroke="currentColor" strokeWidth="1.1" strokeLinecap="round" />
      <circle cx="7.5" cy="10.6" r="0.7" fill="currentColor" />
    </svg>
  );
}
