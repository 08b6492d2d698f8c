#pragma once

// Called first thing in main, before any allocation worth keeping: every printed page allocates and
// frees megabytes (the PDF engine's compression state and buffers), which glibc would otherwise hand
// back to the system after each page and fault in again on the next.
void KeepHeapAcrossPages();
