/*
 * Hands control to the shell; once it returns, main yields 0.
 */
#include "shell/run.hpp"

int main() { orvo::shell::run(); }
