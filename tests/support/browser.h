// Headless Chromium on a page from the file system: the DOM after the page
// has loaded, and a screenshot. Every start has a fresh profile and no
// network services.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The serialized DOM once the page and everything it loads are loaded.
std::string DumpDomAfterLoad(const std::string& page);
// A PNG of the page's first width x height pixels, as a window of that size shows it.
void Screenshot(const std::string& page, const std::string& png, int width, int height);

// SVG pictures (name, text) laid out by headless Chromium on one page, written
// to the path `page`: every text that sticks out of its picture, and every
// two texts of a picture that overlap, as lines that name the picture.
std::vector<std::string> SvgTextFaults(const std::vector<std::pair<std::string, std::string>>& pictures,
                                       const std::string& page);
