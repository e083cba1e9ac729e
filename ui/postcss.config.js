import autoprefixer from "autoprefixer";
import tailwindcss from "tailwindcss";

// Radix Themes' style sheets carry, for each of its five screen-width breakpoints, a copy of
// every size, spacing and layout class ("xs:rt-r-gap-3" …). Those classes appear only when a
// component is given a per-breakpoint value ({ initial: "1", md: "2" }), which the page never
// does; they are more than two thirds of the style the page parses before its first paint.
// This PostCSS plugin drops, from Radix Themes' own sheets only, the rules whose every selector
// is such a breakpoint class, and the screen-width blocks they leave empty.
const RESPONSIVE_CLASS = /\.(xs|sm|md|lg|xl)\\:/;
const FROM_RADIX_THEMES = /[\\/]@radix-ui[\\/]themes[\\/]/;

/** @type {import("postcss").PluginCreator<void>} */
function dropResponsiveVariants() {
  return {
    postcssPlugin: "drop-responsive-variants",
    Once(root) {
      if (!FROM_RADIX_THEMES.test(root.source?.input.file ?? "")) return;
      root.walkAtRules("media", (media) => {
        if (!media.params.includes("min-width")) return;
        media.walkRules((rule) => {
          if (rule.selectors.every((selector) => RESPONSIVE_CLASS.test(selector))) rule.remove();
        });
        if (media.nodes?.length === 0) media.remove();
      });
    },
  };
}
dropResponsiveVariants.postcss = true;

export default {
  plugins: [dropResponsiveVariants(), tailwindcss(), autoprefixer()],
};
