/*
 * Drives the desktop program's page the way a user would, in steps that a test can chain. A step
 * finds its controls by XPath built from visible text or ARIA attributes, clicks or types, and
 * usually waits through page_reaches for the state it should end in. Failures are fatal gtest
 * assertions, which return only from the function they stand in, so callers wrap the steps in
 * ASSERT_NO_FATAL_FAILURE to stop as well. Steps that begin in a panel open it themselves, while
 * open_file_in_explorer and type_at_end_of_editor need the Explorer or the file to be open
 * already.
 */
#include "varnu/desktop/user_steps.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace varnu::desktop {
namespace {

// The steps compare this text with the whole normalized text of an element, so it has to follow
// the page's wording exactly, punctuation included.
constexpr const char* kSignedUp = "Successfully signed up. Check your confirmation email.";
constexpr const char* kKeyCopied = "SSH key copied! Add it to your Git provider.";
constexpr const char* kCopyKey = "//button[@aria-label='Copy SSH key']";
constexpr const char* kAlert = "//*[@role='alertdialog']";
// Files in other tabs may keep a hidden view, so only the editor inside a view without the hidden
// attribute is matched.
constexpr const char* kEditor =
    "//*[@data-view-for and not(@hidden)]//*[contains(@class,'cm-content')]";
// What a dialog shows in place of its form when its command failed.
const std::string kDialogError = in_dialog("//p[normalize-space()='Error']");

// An empty name means the caller wants no pictures; "road-02-signup" with the suffix "-dialog"
// becomes "road-02-signup-dialog".
void save_screenshot(const DesktopApp& app, const std::string& name, const char* suffix) {
  if (!name.empty()) app.screenshot(name + suffix);
}

// The selector compares the whole role value, so an open alertdialog does not count as a dialog
// here.
bool dialog_closed(const DesktopApp& app) {
  return app.wait_until("return document.querySelector('[role=dialog]') === null;");
}

// The Settings panel's button that opens the account dialog `trigger`, and the dialog's e-mail
// and password filled in.
void open_account_dialog(const DesktopApp& app, const std::string& trigger,
                         const Credentials& user) {
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Settings"));
  app.click(button_named(trigger));
  app.type(dialog_field("Email"), user.email);
  app.type(dialog_field("Password"), user.password);
}

}  // namespace

::testing::AssertionResult page_reaches(const DesktopApp& app, const std::string& reached,
                                        const std::string& failed) {
  // The XPath union matches whichever outcome appears first, so an error the page reports need not
  // be waited out; holds() then tells which of the two it was. When both are present, the step
  // counts as successful.
  const std::string either = failed.empty() ? reached : reached + " | " + failed;
  if (app.shows(either) && app.holds(reached)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the page does not show " << reached << "\nit shows:\n"
         << app.run("return document.body.innerText;").dump() << "\nthe program's log:\n"
         << app.log();
}

std::string button_named(const std::string& text) {
  // The text lands between single quotes in the XPath, so it must not contain one itself. It is
  // compared with the button's whole text, with surrounding and repeated white space ignored.
  return "//button[normalize-space()='" + text + "']";
}

std::string activity_item(const std::string& label) {
  // Callers append a condition such as [@data-active='true'] to ask whether this item's panel is
  // the current one.
  return "//nav[@aria-label='Activity bar']//button[@aria-label='" + label + "']";
}

std::string in_dialog(const std::string& xpath) {
  // The argument is appended as it stands, so it has to start with a slash, as the results of
  // button_named do.
  return kDialog + xpath;
}

std::string dialog_field(const std::string& label) {
  // The label's first child element must hold exactly this text, and the input may sit anywhere
  // inside the label. Equality keeps "Password" from also matching "Repeat Password".
  return in_dialog("//label[*[1][normalize-space()='" + label + "']]//input");
}

std::string account_card(const std::string& email) {
  // The address may stand among other text in the card. Appending button_named to the result
  // limits the search to buttons inside this card.
  return "//*[@aria-label='Account'][contains(normalize-space(), '" + email + "')]";
}

void wait_for_dialog(const DesktopApp& app, const std::string& title) {
  ASSERT_TRUE(page_reaches(app, in_dialog("//*[normalize-space()='" + title + "']")));
  // A dialog it replaces hands the focus back to where it came from once it has finished
  // closing, so that one has to be gone as well.
  ASSERT_TRUE(app.wait_until(R"JS(
    const dialogs = document.querySelectorAll('[role=dialog]');
    return dialogs.length === 1 &&
           dialogs[0].querySelector('h1, h2, h3')?.textContent === arguments[0] &&
           dialogs[0].contains(document.activeElement);
  )JS",
                             Json::array({title})))
      << "the dialog \"" << title << "\" does not take the focus";
}

void choose_environment(const test::HermeticHome& home, const std::string& environment) {
  const auto folder = app_data_dir(home);
  std::filesystem::create_directories(folder);
  // The file is replaced as a whole, so other settings in it are lost. The temporary stream closes
  // at the end of the statement, which leaves the file complete when the function returns.
  std::ofstream(folder / ".setting.dat") << Json({{"environment", environment}}).dump();
}

void open_panel(const DesktopApp& app, const std::string& item) {
  app.click(activity_item(item));
  // Returning before the item is marked active would let the next step look for its controls in
  // the previous panel.
  ASSERT_TRUE(page_reaches(app, activity_item(item) + "[@data-active='true']"));
}

void sign_up_through_dialog(const DesktopApp& app, const Credentials& user,
                            const std::string& screenshots) {
  ASSERT_NO_FATAL_FAILURE(open_account_dialog(app, "Signup", user));
  app.type(dialog_field("Repeat Password"), user.password);
  save_screenshot(app, screenshots, "-dialog");
  app.click(in_dialog(button_named("Signup")));
  ASSERT_TRUE(page_reaches(
      app, in_dialog("//*[normalize-space()='" + std::string(kSignedUp) + "']"), kDialogError));
  save_screenshot(app, screenshots, "-done");
  app.click(in_dialog(button_named("Ok")));
  // Later steps look for their fields in whatever dialog is open, so this one has to be gone
  // before the next starts.
  ASSERT_TRUE(dialog_closed(app)) << "\"Ok\" does not close the Signup dialog";
}

void submit_login_dialog(const DesktopApp& app, const Credentials& user,
                         const std::string& screenshots) {
  ASSERT_NO_FATAL_FAILURE(open_account_dialog(app, "Login", user));
  save_screenshot(app, screenshots, "-dialog");
  // open_account_dialog has left Settings as the active item, so seeing that item inactive
  // afterwards is proof that the page was rebuilt.
  app.click(in_dialog(button_named("Login")));
  // Whatever the platform answered, the page rebuilds itself around the stored token and comes
  // back on its first panel; a refused login shows "Error" in the dialog instead.
  ASSERT_TRUE(
      page_reaches(app, activity_item("Settings") + "[@data-active='false']", kDialogError));
}

void log_in_through_dialog(const DesktopApp& app, const Credentials& user,
                           const std::string& screenshots) {
  ASSERT_NO_FATAL_FAILURE(submit_login_dialog(app, user, screenshots));
  // The rebuilt page is on its first panel, and the account card is looked for in Settings, so the
  // panel has to be opened again.
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Settings"));
  // A login the platform answered without a token leaves the page signed out.
  ASSERT_TRUE(page_reaches(app, account_card(user.email), button_named("Login")));
}

void log_out(const DesktopApp& app, const std::string& email) {
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Settings"));
  app.click(account_card(email) + button_named("Logout"));
  ASSERT_TRUE(page_reaches(app, button_named("Login")));
}

void remove_account(const DesktopApp& app, const std::string& email,
                    const std::string& screenshots) {
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Settings"));
  app.click(account_card(email) + button_named("Remove Account"));
  // The first click only brings up the confirmation; the removal goes ahead with the button inside
  // it.
  ASSERT_TRUE(page_reaches(app, kAlert));
  save_screenshot(app, screenshots, "-alert");
  app.click(kAlert + button_named("I understand"));
  ASSERT_TRUE(page_reaches(app, button_named("Login")));
}

void generate_ssh_key_in_settings(const DesktopApp& app) {
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Settings"));
  app.click(button_named("Generate"));
  ASSERT_TRUE(page_reaches(app, kCopyKey,
                           "//*[@data-panel='settings']/section[normalize-space()='Error']"));
}

void copy_ssh_key(const DesktopApp& app) {
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Settings"));
  app.click(kCopyKey);
  ASSERT_TRUE(page_reaches(
      app, "//*[@role='status'][normalize-space()='" + std::string(kKeyCopied) + "']"));
}

void choose_repository(const DesktopApp& app, const std::string& display_name) {
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Git"));
  app.click("//*[@aria-label='Repositories']//button[normalize-space()='" + display_name + "']");
  // The page switches to the Explorer by itself after the click, so that switch is the sign that
  // the repository was opened.
  ASSERT_TRUE(page_reaches(app, activity_item("Explorer") + "[@data-active='true']"));
}

void open_file_in_explorer(const DesktopApp& app, const std::vector<std::string>& folders,
                           const std::string& file) {
  // Folders go from the outermost inwards, and an empty list leads straight to the file. Only a
  // collapsed folder matches, so one that is already expanded must not be listed. Names are
  // matched without their path, so they should be unique among the visible folders.
  for (const auto& folder : folders) {
    app.click("//button[@aria-expanded='false'][normalize-space()='" + folder + "']");
    ASSERT_TRUE(
        page_reaches(app, "//button[@aria-expanded='true'][normalize-space()='" + folder + "']"));
  }
  app.click("//button[@data-path][normalize-space()='" + file + "']");
  ASSERT_TRUE(page_reaches(app, "//*[@role='tab'][@aria-label='" + file + "']"));
}

void type_at_end_of_editor(const DesktopApp& app, const std::string& shown,
                           const std::string& typed) {
  // Typing must wait until the file's text has arrived. Since textContent joins the editor's lines
  // without line breaks, the expected text should come from the first line.
  ASSERT_TRUE(app.wait_until(
      "const editor = document.querySelector('[data-view-for]:not([hidden]) .cm-content');"
      "return editor !== null && editor.textContent.startsWith(arguments[0]);",
      Json::array({shown})))
      << "the editor does not show \"" << shown << "\"";
  app.click(kEditor);
  // The click may put the cursor anywhere in the text, so Control+End has to come between it and
  // the typing.
  app.press({keys::kControl, keys::kEnd});
  app.type(kEditor, typed);
}

bool file_comes_to_hold(const std::filesystem::path& file, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + DesktopApp::kPatience;
  // The whole content must match, not just a part. The file is read before the deadline is
  // checked, so at least one comparison takes place.
  while (read_file(file) != text) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace varnu::desktop
