#pragma once

// SIGTERM and SIGINT end the message loop, so the program shuts down in order (the print service
// stops and frees its port). A second signal, while the first is still being handled, ends the
// program at once. Needs the application object.
void QuitOnTerminationSignals();

// The Firebird client puts its own handlers in front of the program's when it first connects: they
// shut the client down on a thread of its own and leave the program running or crash it on the way
// out. Called after a database connects, this puts the program's handling back; it does nothing
// where QuitOnTerminationSignals was never called (tests, tools).
void ReclaimTerminationSignals();
