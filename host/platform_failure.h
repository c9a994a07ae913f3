#pragma once

// Fatal failures of the process-wide registries. These never return.

// "FATAL ERROR: call to <call>() failed [<code> - <text>]", exit code 1.
// With a subject (the file or object the call worked on) the line reads
// "FATAL ERROR: call to <call>() failed on <subject> [<code> - <text>]".
[[noreturn]] void reportFailedCall(const char* call, int errorCode, const char* subject = nullptr);
// "FATAL ERROR: the shared memory <file> is not used: <reason>", exit code 1:
// a segment that is not the user's own.
[[noreturn]] void reportRefusedSharedMemory(const char* file, const char* reason);
// "FATAL ERROR: ZOLVAR - GlobalPointer "<text>"", then abort.
[[noreturn]] void globalPointerFatal(const char* text);
// "FATAL ERROR: ZOLVAR - ObjectRegistry "<text>"", then abort.
[[noreturn]] void objectRegistryFatal(const char* text);
