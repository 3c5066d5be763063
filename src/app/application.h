#pragma once

// Registers the editor's icons, creates the application with the command line,
// sets the application font, shows the launcher and runs the event loop.
int runApplication(int argc, char *argv[]);
