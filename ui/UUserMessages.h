#pragma once

// Gives the log lines and messages of the lower folders to the main window's log window and message
// boxes; start-up calls it once the application object exists.
void InstallUserMessages();
