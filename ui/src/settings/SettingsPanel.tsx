/** The Settings panel's place in the frame; its views arrive with the account work. */
export function SettingsPanel() {
  return <div className="flex-1 bg-[#030712] p-2" data-panel="settings" />;
}
