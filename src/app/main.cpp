/*
 * Hands the arguments to RunApp, whose result is the exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) { return citydrive::RunApp(argc, argv); }
