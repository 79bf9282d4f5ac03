/*
 * Starts the application unless the start options yield an exit code.
 */
#include "app/StartOptions.h"
#include "framework/WinApp.h"

int main(int argc, char** argv) {
    // An answer of 0 returns here too.
    if (const std::optional<int> answered = AnswerStartOptions(argc, argv)) return *answered;
    return TaloMain(argc, argv);
}
