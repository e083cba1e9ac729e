import ReactDOM from "react-dom/client";
// Radix Themes' style sheet without the colour scales the page never names: the full sheet
// carries all thirty, and the page parses every style before its first paint. Each colour a
// component is given (`color="…"`, the theme's accent and its matching gray) needs its scale here.
import "@radix-ui/themes/tokens/colors/gray.css";
import "@radix-ui/themes/tokens/colors/slate.css";
import "@radix-ui/themes/tokens/colors/indigo.css";
import "@radix-ui/themes/tokens/colors/blue.css";
import "@radix-ui/themes/tokens/colors/green.css";
import "@radix-ui/themes/tokens/colors/orange.css";
import "@radix-ui/themes/tokens/colors/red.css";
import "@radix-ui/themes/tokens/colors/ruby.css";
import "@radix-ui/themes/tokens/base.css";
import "@radix-ui/themes/components.css";
import "@radix-ui/themes/utilities.css";
import "./icons/remixicon.css";
import "./styles.css";
import { Theme } from "@radix-ui/themes";
import { AppFrame } from "./frame/AppFrame";

ReactDOM.createRoot(document.getElementById("root") as HTMLElement).render(
  <Theme appearance="dark" className="min-h-screen">
    <AppFrame />
  </Theme>,
);
