#pragma once

// Names the calling thread (at most 15 characters), for debuggers and process viewers; nothing where
// threads have no names.
void nameThisThread(const char* name);
