// The game program: reads no command line; the game it presents is chosen by the configuration of the
// Resources folder beside it.
#include "shell/StartUp.h"

int main() { return EntryPoint(); }
