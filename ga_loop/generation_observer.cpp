/*
 * Keeps one process-wide observer pointer; installing another replaces it without deleting it.
 */
#include "ga_loop/generation_observer.h"

namespace {
GenerationObserver* installed = nullptr;
}

void SetGenerationObserver(GenerationObserver* observer) { installed = observer; }

GenerationObserver* InstalledGenerationObserver() { return installed; }
