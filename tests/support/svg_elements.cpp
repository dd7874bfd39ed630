/*
 * Flattens an SVG text into a list of elements that tests can search. One pass over the XML keeps
 * a stack of the open elements, so that each piece of text goes to the innermost one, or to the
 * parent's title when it stands inside a <title>. The nesting itself is not kept in the result.
 */
#include "support/svg_elements.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <sstream>

bool SvgElement::HasClass(const std::string& wanted) const {
  const auto found = attributes.find("class");
  if (found == attributes.end()) return false;
  // Compares whole words: class "bar best" has "best", while "bar-best" does not.
  std::istringstream words(found->second);
  for (std::string word; words >> word;)
    if (word == wanted) return true;
  return false;
}

std::vector<SvgElement> ReadSvgElements(const std::string& svg) {
  std::vector<SvgElement> elements;
  std::vector<std::size_t> open;  // indices of the elements open, innermost last; npos for a <title>
  QXmlStreamReader reader(QByteArray::fromStdString(svg));
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      if (reader.name() == QLatin1String("title")) {
        // The marker keeps the stack in step with the end tags although a <title> gets no element
        // of its own.
        open.push_back(std::string::npos);
        continue;
      }
      SvgElement element;
      element.name = reader.name().toString().toStdString();
      for (const QXmlStreamAttribute& attribute : reader.attributes())
        element.attributes[attribute.name().toString().toStdString()] =
            attribute.value().toString().toStdString();
      // Indices rather than pointers, because the vector may move its elements as it grows.
      open.push_back(elements.size());
      elements.push_back(std::move(element));
    } else if (reader.isEndElement()) {
      open.pop_back();
    } else if (reader.isCharacters() && !open.empty()) {
      // Text can arrive in several pieces, hence the appending.
      const std::string text = reader.text().toString().toStdString();
      if (open.back() != std::string::npos) {
        elements[open.back()].text += text;
      } else if (open.size() > 1 && open[open.size() - 2] != std::string::npos) {
        elements[open[open.size() - 2]].title += text;
      }
    }
  }
  // Reading stops at the error, and the elements read so far are still returned.
  if (reader.hasError()) ADD_FAILURE() << "not well-formed SVG: " << reader.errorString().toStdString();
  return elements;
}

std::vector<std::string> SvgTexts(const std::vector<SvgElement>& elements) {
  std::vector<std::string> texts;
  for (const SvgElement& element : elements)
    if (element.name == "text") texts.push_back(element.text);
  return texts;
}
