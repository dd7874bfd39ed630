// SHA-256 of bytes, as 64 lower-case hex digits.
#pragma once

#include <string>

std::string Sha256Hex(const std::string& bytes);
