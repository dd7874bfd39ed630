// The elements of an SVG file as an XML reader sees them, for tests that
// look into pictures: each element's name, attributes, own text and the text
// of its <title>.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SvgElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;   // the text directly inside it
  std::string title;  // of a <title> child
  bool HasClass(const std::string& wanted) const;
};

// Every element in document order, <title> ones left out. A test fails
// (ADD_FAILURE) when the text is not well-formed XML.
std::vector<SvgElement> ReadSvgElements(const std::string& svg);
// The texts of the <text> elements, in order.
std::vector<std::string> SvgTexts(const std::vector<SvgElement>& elements);
