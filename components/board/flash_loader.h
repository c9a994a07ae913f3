#pragma once
// The flash loader handed to a flash device's "loadFlashFile" and
// "saveFlashFile" behaviours. Its content comes with the NOR flash.

class FlashLoader;
