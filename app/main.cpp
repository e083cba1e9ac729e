#include "src/lib/run.hpp"

int main() {
  varnu::run();
}
