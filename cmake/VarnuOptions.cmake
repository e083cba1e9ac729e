# Build switches shared by every target of the project.

option(VARNU_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VARNU_WERROR "Treat compiler warnings as errors" ON)
option(VARNU_BUILD_TESTS "Build the test suites" ON)
option(VARNU_BUILD_BENCH "Build the benchmarks" ON)

# The bundle identifier: the maker's reverse domain and the product name. The per-user data,
# state and cache folders are named after it, so two builds with different identifiers keep
# separate data.
set(VARNU_IDENTIFIER "com.zentrova.Varnu" CACHE STRING "Application identifier")

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_library(varnu_warnings INTERFACE)
target_compile_options(varnu_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough
  $<$<BOOL:${VARNU_WERROR}>:-Werror>)

if(VARNU_SANITIZE)
  # No vptr check: WebKit's JavaScriptCore is built without RTTI, and when it drops a shared_ptr
  # its call lands in the libstdc++ inline code that our executables export; the check then
  # takes JavaScriptCore's own control blocks for corrupt objects and ends the program (seen when
  # the page's script context is released while the user types in the editor).
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()

# Every project target links this to get the warning set.
function(varnu_target_defaults target)
  target_link_libraries(${target} PRIVATE varnu_warnings)
endfunction()
