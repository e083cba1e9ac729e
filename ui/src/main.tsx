import ReactDOM from "react-dom/client";
import "@radix-ui/themes/styles.css";
import "remixicon/fonts/remixicon.css";
import "./styles.css";
import { Theme } from "@radix-ui/themes";
import { AppFrame } from "./frame/AppFrame";

ReactDOM.createRoot(document.getElementById("root") as HTMLElement).render(
  <Theme appearance="dark" className="min-h-screen">
    <AppFrame />
  </Theme>,
);
