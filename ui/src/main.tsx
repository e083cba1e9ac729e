import React from "react";
import ReactDOM from "react-dom/client";
import "@radix-ui/themes/styles.css";
import "remixicon/fonts/remixicon.css";
import "./styles.css";
import { Theme } from "@radix-ui/themes";

ReactDOM.createRoot(document.getElementById("root") as HTMLElement).render(
  <React.StrictMode>
    <Theme appearance="dark">
      <h1 className="text-primary">Varnu</h1>
    </Theme>
  </React.StrictMode>,
);
