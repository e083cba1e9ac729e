#include "src/lib/run.hpp"

int main() { return varnu::run(); }
