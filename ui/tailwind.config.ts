import type { Config } from "tailwindcss";

export default {
  content: ["./index.html", "./src/**/*.{ts,tsx}"],
  theme: {
    extend: {
      colors: {
        primary: "#fe6d36",
        secondary: "#2e3235",
        darken: "#1a1d21",
      },
    },
  },
  plugins: [],
} satisfies Config;
