#pragma once

// Registers every element class of this folder by the class name that label files, layout snapshots and
// the clipboard store, so that the document can create them. Called once at start-up and by tests.
void RegisterElementClasses();
