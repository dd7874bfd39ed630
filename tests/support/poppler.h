// The programs of poppler-utils (pdfinfo, pdffonts, pdftotext) on a PDF, for
// tests that check what a viewer finds in it.
#pragma once

#include <string>
#include <vector>

// The program's output on the arguments given; a test failure (ADD_FAILURE)
// and "" when it does not end with status 0 within 30 s.
std::string RunPoppler(const std::string& program, const std::vector<std::string>& args);
