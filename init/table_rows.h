// Rows of whole numbers at a fixed distance from one another: row i's
// entries at rows[i][0], rows[i][1], ... The view owns none of them.
#pragma once

#include <cstddef>
#include <cstdint>

class TableRows {
 public:
  TableRows() = default;
  TableRows(std::int32_t* first, std::ptrdiff_t stride) : first_(first), stride_(stride) {}
  std::int32_t* operator[](std::ptrdiff_t i) const { return first_ + i * stride_; }
  std::ptrdiff_t Stride() const { return stride_; }
  // Whether the two are the same rows.
  bool operator==(const TableRows&) const = default;

 private:
  std::int32_t* first_ = nullptr;
  std::ptrdiff_t stride_ = 0;
};
