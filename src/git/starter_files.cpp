/*
 * Holds the starter texts and picks one by runner name. The Node and Swift files are constants
 * copied as they stand, while the Gemfile is put together on each call because its source address
 * comes from the manifest module. The caller owns the content it gets; the file name is a view of
 * a literal and stays valid for the whole run. Raw strings keep backslashes, so the \" in the
 * package.json test script reaches the file as a JSON escape.
 */
#include "src/git/starter_files.hpp"

#include "src/manifest/templates.hpp"

namespace varnu::git {
namespace {

// The texts are written byte for byte: later lines keep their indentation and every file ends in
// a line feed and twelve blanks.

constexpr std::string_view kPackageJson = R"text({
              "name": "my-project",
              "version": "1.0.0",
              "description": "A sample project",
              "main": "index.js",
              "scripts": {
                "start": "node index.js",
                "test": "echo \"Error: no test specified\" && exit 1"
              },
              "keywords": [],
              "author": "",
              "license": "ISC",
              "dependencies": {},
              "devDependencies": {}
            }
            )text";

// The text starts right after the opening parenthesis, because Swift Package Manager looks for the
// tools version at the top of the manifest.
constexpr std::string_view kPackageSwift = R"text(// swift-tools-version: 5.8
            import PackageDescription

            let package = Package(
                name: "MySwiftPackage",
                platforms: [
                    .iOS(.v13),
                    .macOS(.v10_15)
                ],
                products: [
                    .library(
                        name: "MySwiftPackage",
                        targets: ["MySwiftPackage"]
                    ),
                ],
                dependencies: [
                    // Add dependencies here
                ],
                targets: [
                    .target(
                        name: "MySwiftPackage",
                        dependencies: []
                    ),
                    .testTarget(
                        name: "MySwiftPackageTests",
                        dependencies: ["MySwiftPackage"]
                    ),
                ]
            )
            )text";

// Follows the "source" line and the empty line after it.
constexpr std::string_view kGemfileBody = R"text(            ruby '3.0.0'

            gem 'rails', '~> 7.0'
            gem 'sqlite3', '~> 1.4'
            gem 'puma', '~> 5.0'
            gem 'sass-rails', '>= 6'
            gem 'webpacker', '~> 5.0'
            gem 'turbolinks', '~> 5'
            gem 'jbuilder', '~> 2.7'
            gem 'bootsnap', '>= 1.4.4', require: false

            group :development, :test do
              gem 'byebug', platforms: [:mri, :mingw, :x64_mingw]
            end

            group :development do
              gem 'web-console', '>= 4.1.0'
              gem 'listen', '~> 3.3'
              gem 'spring'
            end
            )text";

}  // namespace

// The comparison is case-sensitive: "nodejs" finds nothing, and init_repository then answers
// "Invalid runner".
std::optional<StarterFile> starter_file_for(std::string_view runner) {
  if (runner == "NodeJs")
    return StarterFile{StarterKind::PackageJson, "package.json", std::string(kPackageJson)};
  if (runner == "Swift")
    return StarterFile{StarterKind::PackageSwift, "Package.swift", std::string(kPackageSwift)};
  if (runner == "Ruby") {
    std::string content = "source '";
    content += manifest::gem_source_url();
    // Closes the quoted address; the first line feed ends the source line and the second makes the
    // empty line before the body.
    content += "'\n\n";
    // The body brings its own indentation, so the ruby line starts after twelve blanks while the
    // source line starts at the margin.
    content += kGemfileBody;
    return StarterFile{StarterKind::Gemfile, "Gemfile", std::move(content)};
  }
  return std::nullopt;
}

}  // namespace varnu::git
