// Text put into HTML or SVG, as element text or a quoted attribute.
#pragma once

#include <string>
#include <string_view>

// The text with &, <, > and " written as their entities, so that a name
// from a file or a record shows as itself and never becomes markup.
std::string MarkupText(std::string_view text);
