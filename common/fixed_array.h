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
};

// Indexed (row, column), both from 1; rows of C entries stored one after the other.
template <typename T, int R, int C>
struct Array2 {
  std::array<T, static_cast<std::size_t>(R) * C> data{};
  constexpr T& operator()(int r, int c) {
    assert(r >= 1 && r <= R && c >= 1 && c <= C);
    return data[static_cast<std::size_t>(r - 1) * C + static_cast<std::size_t>(c - 1)];
  }
  constexpr const T& operator()(int r, int c) const {
    assert(r >= 1 && r <= R && c >= 1 && c <= C);
    return data[static_cast<std::size_t>(r - 1) * C + static_cast<std::size_t>(c - 1)];
  }
  constexpr T* row(int r) { return &data[static_cast<std::size_t>(r - 1) * C]; }   // row r, entry 1 first
  constexpr const T* row(int r) const { return &data[static_cast<std::size_t>(r - 1) * C]; }
  static constexpr int rows() { return R; }
  static constexpr int columns() { return C; }
  constexpr void fill(const T& v) { data.fill(v); }
};

// Indexed (row, column) like Array2, but columns of R entries stored one after the other: the
// entries of one column lie together, so work on one column touches only its own part.
template <typename T, int R, int C>
struct ColumnArray2 {
  std::array<T, static_cast<std::size_t>(R) * C> data{};
  constexpr T& operator()(int r, int c) {
    assert(r >= 1 && r <= R && c >= 1 && c <= C);
    return data[static_cast<std::size_t>(c - 1) * R + static_cast<std::size_t>(r - 1)];
  }
  constexpr const T& operator()(int r, int c) const {
    assert(r >= 1 && r <= R && c >= 1 && c <= C);
    return data[static_cast<std::size_t>(c - 1) * R + static_cast<std::size_t>(r - 1)];
  }
  static constexpr int rows() { return R; }
  static constexpr int columns() { return C; }
  constexpr void fill(const T& v) { data.fill(v); }
};

}  // namespace pelmar
