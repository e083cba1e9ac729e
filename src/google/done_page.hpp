#pragma once
// The page the browser shows when it has brought the sign-in back to the program.

#include <string>

namespace varnu::google {

std::string done_page();

}  // namespace varnu::google
