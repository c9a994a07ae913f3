#pragma once

// Fatal failures of the process-wide registries. These never return.

// "FATAL ERROR: call to <call>() failed [<code> - <text>]", exit code 1.
[[noreturn]] void reportFailedCall(const char* call, int errorCode);
// "FATAL ERROR: ZOLVAR - GlobalPointer "<text>"", then abort.
[[noreturn]] void globalPointerFatal(const char* text);
// "FATAL ERROR: ZOLVAR - ObjectRegistry "<text>"", then abort.
[[noreturn]] void objectRegistryFatal(const char* text);
