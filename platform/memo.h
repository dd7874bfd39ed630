// A read-only, wrapping, multi-line text box that holds at most the number
// of characters SetMaxLength gives (line breaks count one each).
#pragma once

#include <string>
#include <vector>

#include "platform/control.h"

class TMemo;

// The lines of a memo.
class TMemoLines {
 public:
  void Clear();
  // Appends a line; the part that would pass the memo's limit is cut off.
  void Add(const std::string& line);
  int Count() const { return int(lines_.size()); }
  const std::string& operator[](int index) const { return lines_[index]; }
  // All lines joined by line breaks.
  std::string Text() const;

 private:
  friend class TMemo;
  explicit TMemoLines(TMemo* memo) : memo_(memo) {}
  TMemo* memo_;
  std::vector<std::string> lines_;
  std::size_t length_ = 0;  // characters held, line breaks included
};

// The box shows the lines when it is repainted (Refresh) or, at the latest,
// when the event loop runs again, scrolled to the last line.
class TMemo : public TControl {
 public:
  explicit TMemo(TWinControl* parent);

  void SetMaxLength(int max_length) { max_length_ = max_length; }
  void Refresh() override;

  TMemoLines Lines{this};

 private:
  friend class TMemoLines;
  void LinesChanged();
  int max_length_ = 0;  // 0: no limit
};
