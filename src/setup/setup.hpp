#pragma once
// The steps of the setup hook, each logging under its own target.

#include "varnu/shell/app.hpp"

namespace varnu::setup {

// Logs the application identifier and data folder, then makes sure the settings record exists.
void setup(shell::AppHandle& app);

// Makes sure ".setting.dat" holds a readable settings record under "setting"; every failure is
// logged and ends only this step.
void ensure_stored_setting(shell::AppHandle& app);

}  // namespace varnu::setup
