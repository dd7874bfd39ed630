// Headless Chromium on a page from the file system: the DOM after the page
// has loaded, and a screenshot. Every start has a fresh profile and no
// network services.
#pragma once

#include <string>

// The serialized DOM once the page and everything it loads are loaded.
std::string DumpDomAfterLoad(const std::string& page);
// A PNG of the page's first width x height pixels, as a window of that size shows it.
void Screenshot(const std::string& page, const std::string& png, int width, int height);
