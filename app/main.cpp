/*
 * Passes the command line to TaloMain, whose result becomes the exit status.
 */
#include "framework/WinApp.h"

int main(int argc, char** argv) { return TaloMain(argc, argv); }
