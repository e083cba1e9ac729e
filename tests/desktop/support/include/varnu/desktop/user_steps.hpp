#pragma once
// What a user does in the window, as steps a test strings together: where things are (XPath
// expressions by the texts and labels the user sees) and the account, key and panel steps of
// the page. A step waits until the page shows what the step leads to, and fails the test fatally
// when the page does not get there; call it inside ASSERT_NO_FATAL_FAILURE.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "varnu/desktop/desktop_app.hpp"
#include "varnu/test/environment.hpp"

namespace varnu::desktop {

// A button whose text is `text`.
std::string button_named(const std::string& text);
// An item of the activity bar: "Git", "Explorer", "Deploy" or "Settings".
std::string activity_item(const std::string& label);
// The open (non-alert) dialog, and what `xpath` selects inside it ("//..." relative to it).
inline constexpr const char* kDialog = "//*[@role='dialog']";
std::string in_dialog(const std::string& xpath);
// The input of the open dialog's field labelled `label` ("Email", "Password", ...).
std::string dialog_field(const std::string& label);
// The Settings panel's account card showing `email`.
std::string account_card(const std::string& email);

// Waits until the page shows what `reached` selects, or what `failed` selects: the page's way of
// telling that the step went wrong, so the test need not wait out its patience. Succeeds only for
// the first; otherwise says what the page shows and what the program logged.
::testing::AssertionResult page_reaches(const DesktopApp& app, const std::string& reached,
                                        const std::string& failed = {});

// Waits until the dialog titled `title` is the only one and has taken the keyboard focus, as a
// dialog does once it has opened; keys typed before then may land where the focus was.
void wait_for_dialog(const DesktopApp& app, const std::string& title);

struct Credentials {
  std::string email;
  std::string password;
};

// The environment the page starts in, as the user chose it on an earlier run; for the fixture's
// `prepare`, before the program starts.
void choose_environment(const test::HermeticHome& home, const std::string& environment);

// Clicks the item of the activity bar and waits until its panel is the one shown.
void open_panel(const DesktopApp& app, const std::string& item);

// In the Settings panel, "Signup": fills in the dialog, sends it, waits for its success view and
// leaves it with "Ok". With a `screenshots` name, saves the filled dialog as <name>-dialog and
// the success view as <name>-done.
void sign_up_through_dialog(const DesktopApp& app, const Credentials& user,
                            const std::string& screenshots = {});
// In the Settings panel, "Login": fills in the dialog and sends it; waits until the platform
// has answered and the page has rebuilt itself around whatever account the stored token now
// gives (none, when the platform gave no token). With a `screenshots` name, saves the filled
// dialog as <name>-dialog.
void submit_login_dialog(const DesktopApp& app, const Credentials& user,
                         const std::string& screenshots = {});
// `submit_login_dialog`, then Settings again, where the account card shows the e-mail.
void log_in_through_dialog(const DesktopApp& app, const Credentials& user,
                           const std::string& screenshots = {});
// "Logout" on the account card of the Settings panel; waits for the signed-out section.
void log_out(const DesktopApp& app, const std::string& email);
// "Remove Account" on the account card, then "I understand" in its alert; waits for the
// signed-out section. With a `screenshots` name, saves the alert as <name>-alert.
void remove_account(const DesktopApp& app, const std::string& email,
                    const std::string& screenshots = {});

// "Generate" in the Settings panel's SSH key row; waits until the row offers to copy the key.
void generate_ssh_key_in_settings(const DesktopApp& app);
// The clipboard icon of the SSH key row; waits for the message that the key was copied.
// `clipboard_text()` (clipboard.hpp) then reads what a paste would give.
void copy_ssh_key(const DesktopApp& app);

// In the Git panel's repository list, the repository shown as `display_name`; the page then
// shows the Explorer.
void choose_repository(const DesktopApp& app, const std::string& display_name);

// In the Explorer of the chosen repository, expands each of `folders` in turn (a path from the
// top) and clicks `file` in the last; waits for the file's tab.
void open_file_in_explorer(const DesktopApp& app, const std::vector<std::string>& folders,
                           const std::string& file);
// Waits until the open editor shows a text that starts with `shown`, then puts the cursor at the
// end (Control+End) and types `typed` through the driver's keyboard.
void type_at_end_of_editor(const DesktopApp& app, const std::string& shown,
                           const std::string& typed);
// Waits until `file` holds exactly `text` (the editor saves every change by itself); false when
// it did not within the patience.
bool file_comes_to_hold(const std::filesystem::path& file, const std::string& text);

}  // namespace varnu::desktop
