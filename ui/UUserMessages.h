#pragma once

// Gives the log lines and messages of the lower folders to the main window's log window and message
// boxes; start-up calls it once the application object exists. A message too long for its box shows
// its start there and the whole text in the box's details, so that the box keeps to the screen.
void InstallUserMessages();
