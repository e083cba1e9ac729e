/*
 * Hands control to varnu::run and exits with status 0 once it returns.
 */
#include "src/app/run.hpp"

int main() {
  varnu::run();
}
