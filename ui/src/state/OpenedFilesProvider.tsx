import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from "react";
import { fileById } from "./fileRegistry";
import { addOpened, NO_OPENED_FILES, removeOpened, type OpenedFiles } from "./openedFiles";

export interface OpenedFilesState extends OpenedFiles {
  setSelect(id: string): void;
  addOpenedFile(id: string): void;
  delOpenedFile(id: string): void;
}

const OpenedFilesContext = createContext<OpenedFilesState | null>(null);

export function OpenedFilesProvider({ children }: { children: ReactNode }) {
  const [state, setState] = useState<OpenedFiles>(NO_OPENED_FILES);
  const setSelect = useCallback((id: string) => setState((now) => ({ ...now, selected: id })), []);
  const addOpenedFile = useCallback((id: string) => setState((now) => addOpened(now, id, fileById)), []);
  const delOpenedFile = useCallback((id: string) => setState((now) => removeOpened(now, id)), []);
  const value = useMemo(
    () => ({ ...state, setSelect, addOpenedFile, delOpenedFile }),
    [state, setSelect, addOpenedFile, delOpenedFile],
  );
  return <OpenedFilesContext.Provider value={value}>{children}</OpenedFilesContext.Provider>;
}

export function useOpenedFiles(): OpenedFilesState {
  const state = useContext(OpenedFilesContext);
  if (!state) throw new Error("useOpenedFiles outside OpenedFilesProvider");
  return state;
}
