#include "results/rtf_text.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace pelmar {

namespace {

// Unicode of the bytes 80..FF of code page 1250 (0 where the byte is undefined).
constexpr std::array<std::uint16_t, 128> kCodePage1250 = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Only the low byte is written, as two lowercase hex digits; a line feed becomes \'0a.
void append_byte(std::string& out, unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\'%02x", byte & 0xFFu);
  out += text;
}

void append_unicode_unit(std::string& out, unsigned unit) {
  out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(unit))) + "?";
}

// The code point of the UTF-8 sequence at text[i] and its length; length 0 when the bytes there
// are not a valid, shortest-form sequence.
char32_t decode_utf8(std::string_view text, std::size_t i, std::size_t& length) {
  length = 0;
  const unsigned lead = static_cast<unsigned char>(text[i]);
  std::size_t count = 0;
  char32_t cp = 0;
  // C0 and C1 are rejected as leads because they could only encode ASCII, and leads above F4 would
  // exceed U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid.
  if (i + count > text.size()) return 0;
  for (std::size_t j = 1; j < count; ++j) {
    const unsigned b = static_cast<unsigned char>(text[i + j]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Two-byte sequences are always shortest form because their lead is at least C2; surrogate code
  // points are rejected too.
  const bool shortest = (count == 3 && cp >= 0x800) || (count == 4 && cp >= 0x10000) || count == 2;
  if (!shortest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  length = count;
  return cp;
}

}  // namespace

std::string rtf_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c < 0x80) {   // control characters
      append_byte(out, c);
      ++i;
      continue;
    }
    std::size_t length = 0;
    const char32_t cp = decode_utf8(text, i, length);
    // An invalid sequence escapes only its lead byte, and decoding resumes at the next byte.
    if (length == 0) {
      append_byte(out, c);
      ++i;
      continue;
    }
    i += length;
    unsigned byte = 0;
    // The lookup is a linear search of the table, skipping entries marked 0.
    for (unsigned b = 0; b < kCodePage1250.size(); ++b)
      if (kCodePage1250[b] != 0 && kCodePage1250[b] == cp) byte = 0x80 + b;
    if (byte != 0) {
      append_byte(out, byte);
    } else if (cp < 0x10000) {
      append_unicode_unit(out, static_cast<unsigned>(cp));
    } else {
      // Split into a surrogate pair: U+1F600 gives v = 0xF600, then 0xD83D and 0xDE00.
      const unsigned v = static_cast<unsigned>(cp) - 0x10000;
      append_unicode_unit(out, 0xD800 + (v >> 10));
      append_unicode_unit(out, 0xDC00 + (v & 0x3FF));
    }
  }
  return out;
}

}  // namespace pelmar
