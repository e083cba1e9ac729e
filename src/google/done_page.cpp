#include "src/google/done_page.hpp"

#include <fmt/format.h>

#include "src/manifest/settings.hpp"

namespace varnu::google {

std::string done_page() {
  return fmt::format(R"html(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Done!</title>
<style>
body {{ font-family: sans-serif; text-align: center; padding: 50px; }}
h1 {{ color: #333; }}
p {{ font-size: 20px; color: #666; }}
a {{ color: #007BFF; text-decoration: none; }}
a:hover {{ text-decoration: underline; }}
</style>
</head>
<body>
<h1>Done!</h1>
<p>You can close this window. You can <a href="{}://">open the app</a>.</p>
<p>If you are not redirected, <a href="javascript:window.close()">click here</a>.</p>
</body>
</html>
)html",
                     manifest::kUrlScheme);
}

}  // namespace varnu::google
