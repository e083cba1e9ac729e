// The page's lint: the React hooks rules over the page's sources. Types are
// checked by `tsc` (npm run typecheck), so only the parser of typed syntax is needed here.
import tsParser from "@typescript-eslint/parser";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig } from "eslint/config";

export default defineConfig([
  { ignores: ["dist/", "node_modules/"] },
  {
    files: ["src/**/*.{ts,tsx}"],
    languageOptions: { parser: tsParser, parserOptions: { ecmaFeatures: { jsx: true } } },
    extends: [reactHooks.configs.flat.recommended],
  },
]);
