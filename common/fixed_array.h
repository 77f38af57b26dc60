// Arrays of fixed capacity with 1-based indices, as the system's records use them.  An index
// outside the capacity is a programming error: it is checked in debug builds.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace pelmar {

template <typename T, int N>
struct Array1 {
  std::array<T, N> data{};
  constexpr T& operator()(int i) { assert(i >= 1 && i <= N); return data[static_cast<std::size_t>(i - 1)]; }
  constexpr const T& operator()(int i) const {
    assert(i >= 1 && i <= N);
    return data[static_cast<std::size_t>(i - 1)];
  }
  static constexpr int capacity() { return N; }
  constexpr T* begin() { return data.data(); }
  constexpr T* end() { return data.data() + N; }
  constexpr const T* begin() const { return data.data(); }
  constexpr const T* end() const { return data.data() + N; }
  constexpr void fill(const T& v) { data.fill(v); }
  bool operator==(const Array1&) const = default;
};

// How an Array2 stores its entries: rows of C entries one after the other, or columns of R
// entries one after the other (the entries of one column lie together, so work on one column
// touches only its own part).
enum class Storage {
  kRows,
  kColumns,
};

// Indexed (row, column), both from 1.
template <typename T, int R, int C, Storage S = Storage::kRows>
struct Array2 {
  std::array<T, static_cast<std::size_t>(R) * C> data{};
  static constexpr std::size_t index(int r, int c) {
    assert(r >= 1 && r <= R && c >= 1 && c <= C);
    const auto row = static_cast<std::size_t>(r - 1), column = static_cast<std::size_t>(c - 1);
    return S == Storage::kRows ? row * C + column : column * R + row;
  }
  constexpr T& operator()(int r, int c) { return data[index(r, c)]; }
  constexpr const T& operator()(int r, int c) const { return data[index(r, c)]; }
  // Row r, entry 1 first (stored by rows only).
  constexpr T* row(int r) requires(S == Storage::kRows) { return &data[index(r, 1)]; }
  constexpr const T* row(int r) const requires(S == Storage::kRows) { return &data[index(r, 1)]; }
  static constexpr int rows() { return R; }
  static constexpr int columns() { return C; }
  constexpr void fill(const T& v) { data.fill(v); }
  bool operator==(const Array2&) const = default;
};

template <typename T, int R, int C>
using ColumnArray2 = Array2<T, R, C, Storage::kColumns>;

}  // namespace pelmar
