/*
 * Compiles the model specification into a coefficient matrix. There is one column per
 * parameter-file name or added definition, and one line per line of each component of each kind.
 * Generator::run takes the columns from the names, reads the supplementary definitions and the
 * kind declaration, then decodes each column name into line, kind and component. It sorts the
 * columns into submatrices and segments and fills the matrix from the column specifications. Cells
 * hold signed 8-bit indices into a table of distinct magnitudes. Items come from the shared
 * scanner state, and coefficients being read sit in file-scope buffers.
 */
#include "model/matrix_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "model/diagnostics.h"
#include "model/model_columns.h"
#include "model/scanner.h"
#include "model/text_routines.h"

namespace pelmar {

constinit MatrixModel matrix_model;

// Gives the line where kind k begins: 1 plus lines times components of every earlier kind. With
// kind 1 of 2 lines and 4 components, kind 2 begins at 9. For k past the last kind the sum stops
// at the last kind, giving line_count + 1.
int MatrixModel::kind_first_line(int k) const {
  int line = 1;
  const int last = std::min(k - 1, std::min(component_kind_count, kMaxComponentKinds));
  for (int i = 1; i <= last; ++i) line += lines_per_kind(i) * component_counts(i);
  return line;
}

// The letter of kind k sits at 0-based position 2k-1 of kind_letters. The result is 0 when no
// declared kind has the letter.
int MatrixModel::kind_of_letter(char letter) const {
  for (int k = 1; k <= std::min(component_kind_count, kMaxComponentKinds); ++k) {
    const std::size_t at = static_cast<std::size_t>(2 * k - 1);
    if (at < kind_letters.size() && kind_letters[at] == letter) return k;
  }
  return 0;
}

// A cell holds 0 or a signed index into distinct_coefficients: an entry of -3 gives minus the
// third magnitude.
float MatrixModel::coefficient(int line, int column) const {
  const int entry = coefficient_matrix(line, column);
  if (entry == 0) return 0.0f;
  const float v = distinct_coefficients(std::abs(entry));
  return entry < 0 ? -v : v;
}

namespace {

constexpr std::string_view kSyntax = "THE SPECIFICATION LINE HAS AN INCORRECT SYNTAX";
constexpr std::string_view kTooLarge = "MATRIX SIZE 999 x 999 EXCEEDED - TOO MANY LINES OR PARAMETERS";
constexpr std::string_view kInvalidName = "INVALID PARAMETER NAME";
constexpr std::string_view kNoActual = "THE NAME OF AN ACTUAL PARAMETER WAS EXPECTED";
constexpr std::string_view kBadExponent = "EXPONENT IN THE RANGE 0 TO 255 WAS EXPECTED";
constexpr std::string_view kNoEqual = "THE CHARACTER = WAS EXPECTED";
constexpr std::string_view kBadLines = "NUMBER OF LINES IN THE RANGE 1 TO 35 WAS EXPECTED";
constexpr std::string_view kMismatch = "MISMATCH IN THE NUMBER OF COMPONENT SPECIFICATIONS";
constexpr std::string_view kNameCheck = "SYNTAX CHECK OF A PARAMETER NAME FAILED";
constexpr std::string_view kNotDistinct = "PARAMETER NAMES ARE NOT MUTUALLY DISTINCT";
constexpr std::string_view kTooManySubmatrices = "THE UPPER LIMIT OF SUBMATRICES EXCEEDED";
constexpr std::string_view kTooManySegments = "THE UPPER LIMIT OF SEGMENTS EXCEEDED";
constexpr std::string_view kIncomplete = "MATRIX IS NOT COMPLETE DUE TO UNSUFFICIENT COLUMN SPECIFICATIONS";
constexpr std::string_view kTooManyValues =
    "MORE THAN 27 DISTINCT ABSOLUTE VALUES OF NON-ZERO MATRIX ENTRIES";
constexpr std::string_view kZeroColumn = "ZERO COLUMN ENTRY OCCURRS IN THE MATRIX";

constexpr std::string_view kStandardHeader = " THE SCANN OF STANDARD COLUMN SPECIFICATIONS FOLLOWS";
constexpr std::string_view kNonstandardHeader = " THE SCANN OF NONSTANDARD COLUMN SPECIFICATIONS FOLLOWS";
constexpr std::string_view kIrrelevantHeader = " THE IRRELEVANT COLUMN NAMES ARE:";

constexpr int kListingWidth = 80;
constexpr int kMaxExponent = 255;

bool is_letter(char c) {
  return c >= 'A' && c <= 'Z';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_number_start(char c) {
  return is_digit(c) || c == '.' || c == '+' || c == '-';
}

std::string_view current_item() {
  return scanner.item_text.view().substr(
      0, static_cast<std::size_t>(std::clamp(scanner.item_length, 0, kMaxItemLength)));
}

void write_listing(std::string_view text) {
  if (scanner.listing_unit != 0) unit(std::abs(scanner.listing_unit)).write_record(text);
}

// A diagnostic issued without the record echo.
void issue(int number, std::string_view detail) {
  print_diagnostic(std::abs(scanner.listing_unit), number, scanner.diag_count, detail,
                   static_cast<int>(detail.size()));
}

// An @ inside quotes is text, not the end of a statement.
bool at_end_marker() {
  return scanner.current_char == '@' && !scanner.in_quote;
}

// The rest of a statement up to its "@" is passed over character by character, so that what it
// holds gives no further diagnostics.
void skip_statement() {
  while (!at_end_marker()) next_char();
}

bool input_ended() {
  return scanner.current_column == kInputEndedColumn;
}

// Puts a text alone into the scanner record (columns 1-8, the end marker after it) and reads its
// first item.
void scan_alone(std::string_view text) {
  // The record holds the text and then the @, so check_names can test that a single name item
  // takes up the whole text.
  BlankText<kRecordLength> record;
  record.assign(text.substr(0, kParameterNameLength));
  record[kParameterNameLength] = '@';
  scanner.record = record;
  scanner.in_quote = false;
  scanner.current_column = 1;
  scanner.current_char = ' ';
  scanner.current_code = ' ';
  next_char();
  next_item(1);
}

// Line number of the name character 3: "1".."9" and "A".."Z" for 10..35; 0 otherwise.
int line_of_character(char c) {
  // '1'..'9' give 1..9, 'A' gives 10 and 'Z' gives 35.
  if (c >= '1' && c <= '9') return c - '0';
  if (is_letter(c)) return c - 'A' + 10;
  return 0;
}

// The coefficient groups of the specification being read: one per kind, at most NL values each.
struct Groups {
  int count = 0;
  Array1<int, kMaxComponentKinds> length;
  Array2<float, kMaxComponentKinds, kMaxMatrixLines> values;
};
Groups groups;
std::array<float, kMaxMatrixLines> list_values;  // a parenthesised list being read

class Generator {
 public:
  Generator(const ComponentCounts& counts, std::span<const ParameterName> names, int background_param_count,
            bool supplementary_open, MatrixModel& matrix)
      : counts_(counts),
        names_(names),
        background_param_count_(background_param_count),
        supplementary_open_(supplementary_open),
        m_(matrix) {}

  int run();

 private:
  bool read_nonstandard_definitions();
  bool read_definition_statement();
  int find_parameter_column(std::string_view name) const;
  bool read_kind_declaration();
  bool check_names();
  bool sort_columns();
  bool key_less(int a, int b) const;
  bool key_equal(int a, int b) const;
  int read_specifications();
  int read_pattern(BlankText<kParameterNameLength>& pattern);
  bool pattern_valid_at(int position, char c, const BlankText<kParameterNameLength>& pattern) const;
  bool read_groups();
  bool read_number(float& value);
  bool read_list(long long repeats);
  void push(float value);
  void push_copies(float value, long long n);
  int apply_groups(int column);
  int store_entry(int line, int column, float value);
  void list_untaken_columns();

  const ComponentCounts& counts_;
  std::span<const ParameterName> names_;
  int background_param_count_;
  bool supplementary_open_;
  MatrixModel& m_;
  // Columns 1..parameter_columns_ are the parameter-file names and the only ones
  // find_parameter_column searches; definitions add columns after them.
  int parameter_columns_ = 0;
  int kind_count_ = 0;
  // Columns that a specification has already filled. Later patterns skip them, and reading ends
  // when taken_count_ reaches column_count.
  std::array<bool, kMaxMatrixColumns + 1> taken_{};
  int taken_count_ = 0;
};

int Generator::run() {
  clear_distribution_fields();
  // Component counts are clamped to the capacity and negatives to 0. Every per-run field of the
  // matrix is reset, so nothing from an earlier use of the model remains.
  m_.component_kind_count = std::clamp(counts_.component_kind_count, 0, kMaxComponentKinds);
  kind_count_ = m_.component_kind_count;
  for (int k = 1; k <= kMaxComponentKinds; ++k) {
    m_.component_counts(k) = k <= kind_count_ ? std::max(counts_.component_counts(k), 0) : 0;
    m_.lines_per_kind(k) = 0;
  }
  m_.kind_letters = BlankText<kKindLettersLength>();
  m_.line_count = 0;
  m_.column_count = 0;
  m_.segment_count = 0;
  m_.submatrix_count = 0;
  m_.columns_per_segment.fill(0);
  m_.segments_per_submatrix.fill(0);
  m_.distinct_count = 0;
  m_.distinct_coefficients.fill(0.0f);

  // 1. The columns of the parameter file, each its own actual parameter.
  if (names_.size() > static_cast<std::size_t>(kMaxMatrixColumns)) {
    issue(46, "");
    return 0;
  }
  parameter_columns_ = static_cast<int>(names_.size());
  m_.column_count = parameter_columns_;
  for (int i = 1; i <= parameter_columns_; ++i) {
    const ParameterName& name = names_[static_cast<std::size_t>(i - 1)];
    // Character 8, when it is a digit, goes to column_code_of in the place where
    // read_definition_statement passes the exponent; otherwise 1 is passed.
    const char c8 = name[7];
    m_.column_names(i) = name;
    m_.column_code(i) = column_code_of(i, is_digit(c8) ? c8 - '0' : 1, i);
  }

  // 2. and 3. The kind declaration, after the non-standard definitions when there is a
  // supplementary file.
  if (supplementary_open_) {
    // With a supplementary file, the kind declaration is its first statement starting with a
    // one-letter name, left current by read_nonstandard_definitions. Without one, the first item
    // of the standard file is read here.
    scanner.input_unit = kSupplementaryUnit;
    if (!read_nonstandard_definitions()) return 0;
  } else {
    scanner.input_unit = kStandardMatrixUnit;
    next_item(0);
  }
  if (!read_kind_declaration()) return 0;

  // 4. and 5.
  if (!check_names()) return 0;
  if (!sort_columns()) return 0;

  // 6. An empty matrix; the kind declaration of the standard file is passed over when the
  // supplementary file gave one.
  for (int line = 1; line <= m_.line_count; ++line) {
    // Every line is cleared across all kMaxMatrixColumns columns. The magnitude 1 is fixed at
    // index 1, so entries of 1 or -1 store 1 or -1.
    std::fill_n(m_.coefficient_matrix.row(line), kMaxMatrixColumns, std::int8_t{0});
  }
  m_.distinct_count = 1;
  m_.distinct_coefficients(1) = 1.0f;
  write_listing(kStandardHeader);
  scanner.input_unit = kStandardMatrixUnit;
  // State 1 means the matrix is complete, so a model without columns skips the specifications.
  int state = m_.column_count == 0 ? 1 : 0;
  // The standard file still opens with its own kind declaration. It must start with a one-letter
  // name and is then skipped, since the supplementary one already took effect.
  if (supplementary_open_ && state == 0) {
    next_item(0);
    if (scanner.item_type != kItemName || scanner.item_length != 1) {
      scanner_error(45, kSyntax);
      return 0;
    }
    skip_statement();
  }

  // 7. The column specifications of the standard file, then those of the supplementary file.
  if (state == 0) state = read_specifications();
  if (state == 0 && supplementary_open_) {
    write_listing(kNonstandardHeader);
    scanner.input_unit = kSupplementaryUnit;
    state = read_specifications();
  }
  if (state < 0) return 0;
  if (state == 0) {
    // 8.
    issue(57, kIncomplete);
    list_untaken_columns();
    return 0;
  }
  // Only a complete matrix reaches the classification and relation tables. The run returns 1 on
  // success and 0 otherwise.
  classify_model_columns(m_);
  build_relation_tables(m_, background_param_count_);
  return 1;
}

// Step 2.  Returns true when a statement begins with a one-letter name (the supplementary
// file's kind declaration, its first item current).
bool Generator::read_nonstandard_definitions() {
  for (;;) {
    next_item(0);
    if (scanner.item_type == kItemName && scanner.item_length == 1) return true;
    // Reaching the end of the input before any kind declaration is a syntax error.
    if (scanner.item_type == kItemEnd && input_ended()) {
      scanner_error(45, kSyntax);
      return false;
    }
    // A faulty statement is skipped to its @, so the next pass starts on a fresh statement.
    if (!read_definition_statement()) skip_statement();
  }
}

// One statement of non-standard definitions; its first item is current.  False after an error
// (the rest of the statement is then skipped by the caller).
bool Generator::read_definition_statement() {
  // Each item is NAME = ACTUAL or a bare ACTUAL, optionally with a power and an exponent 0..255,
  // and items are separated by commas. NAME = ACTUAL adds a new column called NAME; a bare ACTUAL
  // sets the exponent of that existing column.
  for (;;) {
    if (scanner.item_type != kItemName) {
      scanner_error(45, kSyntax);
      return false;
    }
    const std::string name(current_item());
    next_item(1);
    bool new_column = false;
    int actual = 0;
    if (scanner.item_type == kItemEqual) {
      new_column = true;
      // Both the new name and the actual one must be 7 or 8 characters long.
      if (name.size() < 7 || name.size() > 8) {
        scanner_error(47, kInvalidName);
        return false;
      }
      next_item(1);
      if (scanner.item_type != kItemName || scanner.item_length < 7 || scanner.item_length > 8) {
        scanner_error(47, kInvalidName);
        return false;
      }
      actual = find_parameter_column(current_item());
      // An unknown actual name gives warning 48 and its item is dropped, but the rest of the
      // statement is still parsed.
      if (actual == 0) scanner_error(48, kNoActual);
      next_item(1);
    } else {
      actual = find_parameter_column(name);
      if (actual == 0) scanner_error(48, kNoActual);
    }
    int exponent = 1;
    if (scanner.item_type == kItemPower) {
      next_item(1);
      if (scanner.item_type != kItemInteger || scanner.integer_value < 0 ||
          scanner.integer_value > kMaxExponent) {
        scanner_error(49, kBadExponent);
        return false;
      }
      exponent = scanner.integer_value;
      next_item(1);
    }
    if (actual > 0) {
      if (new_column) {
        // The new column takes the next index after all existing ones; beyond kMaxMatrixColumns it
        // is diagnostic 46.
        if (m_.column_count >= kMaxMatrixColumns) {
          issue(46, kTooLarge);
          return false;
        }
        const int own = ++m_.column_count;
        m_.column_names(own) = name;
        m_.column_code(own) = column_code_of(actual, exponent, own);
      } else {
        m_.column_code(actual) = column_code_of(actual, exponent, actual);
      }
    }
    if (scanner.item_type == kItemComma) {
      next_item(1);
      continue;
    }
    if (scanner.item_type == kItemEnd) return true;
    scanner_error(45, kSyntax);
    return false;
  }
}

int Generator::find_parameter_column(std::string_view name) const {
  // A name longer than a parameter name never matches. Only parameter-file columns are searched,
  // so a definition cannot refer to a column another definition added.
  if (name.size() > static_cast<std::size_t>(kParameterNameLength)) return 0;
  for (int i = 1; i <= parameter_columns_; ++i) {
    if (m_.column_names(i) == name) return i;
  }
  return 0;
}

// Step 3; the first item of the declaration is current.
bool Generator::read_kind_declaration() {
  // Each entry is LETTER = LINES, separated by commas, and there must be exactly one entry per
  // declared kind, in kind order. end is the next free position in kind_letters.
  int end = 1;
  int entries = 0;
  for (;;) {
    if (scanner.item_type != kItemName || scanner.item_length != 1) {
      scanner_error(45, kSyntax);
      return false;
    }
    if (entries == kind_count_) {
      issue(52, kMismatch);
      return false;
    }
    const int before = end;
    add_to_name_list(std::span<char>(m_.kind_letters.chars), end, kKindLettersLength, 1);
    // If add_to_name_list leaves end unchanged, the letter was not added, and this is treated as a
    // syntax error.
    if (end == before) {
      scanner_error(45, kSyntax);
      return false;
    }
    ++entries;
    next_item(1);
    if (scanner.item_type != kItemEqual) {
      scanner_error(50, kNoEqual);
      return false;
    }
    next_item(1);
    if (scanner.item_type != kItemInteger || scanner.integer_value < 1 ||
        scanner.integer_value > kMaxLinesPerComponent) {
      scanner_error(51, kBadLines);
      return false;
    }
    m_.lines_per_kind(entries) = scanner.integer_value;
    // Each kind adds its lines times its components: 3 lines for 4 components add 12 lines.
    m_.line_count += scanner.integer_value * m_.component_counts(entries);
    if (m_.line_count > kMaxMatrixLines) {
      scanner_error(46, kTooLarge);
      return false;
    }
    next_item(1);
    if (scanner.item_type == kItemComma) {
      next_item(1);
      continue;
    }
    if (scanner.item_type == kItemEnd) {
      if (entries < kind_count_) {
        issue(52, kMismatch);
        return false;
      }
      return true;
    }
    scanner_error(45, kSyntax);
    return false;
  }
}

// Step 4.  Every column is checked, so that the listing names each faulty one.
bool Generator::check_names() {
  bool ok = true;
  for (int j = 1; j <= m_.column_count; ++j) {
    const ParameterName& name = m_.column_names(j);
    scan_alone(name.view());
    if (scanner.item_type != kItemName || scanner.item_length < 7 || scanner.item_length > 8 ||
        !at_end_marker()) {
      scanner_error(47, kInvalidName);
      ok = false;
      continue;
    }
    const int line = line_of_character(name[2]);
    const int kind = m_.kind_of_letter(name[3]);
    // Characters 5 and 6 are the two-digit component number. 00 or a non-digit gives 0, which
    // fails the check below.
    const int component = is_digit(name[4]) && is_digit(name[5]) ? (name[4] - '0') * 10 + (name[5] - '0') : 0;
    if (line == 0 || kind == 0 || line > m_.lines_per_kind(kind) || component < 1 ||
        component > m_.component_counts(kind)) {
      scanner_error(53, kNameCheck);
      ok = false;
      continue;
    }
    m_.column_kind(j) = kind;
    m_.column_component(j) = component;
    m_.column_line(j) = line;
  }
  return ok;
}

// Columns are ordered by characters 1 and 2 as unsigned bytes, then by decoded kind, component and
// line, then by characters 7 and 8. Within a segment this puts columns in the order of their
// matrix lines.
bool Generator::key_less(int a, int b) const {
  const ParameterName& x = m_.column_names(a);
  const ParameterName& y = m_.column_names(b);
  const auto u = [](char c) { return static_cast<unsigned char>(c); };
  if (x[0] != y[0]) return u(x[0]) < u(y[0]);
  if (x[1] != y[1]) return u(x[1]) < u(y[1]);
  if (m_.column_kind(a) != m_.column_kind(b)) return m_.column_kind(a) < m_.column_kind(b);
  if (m_.column_component(a) != m_.column_component(b)) {
    return m_.column_component(a) < m_.column_component(b);
  }
  if (m_.column_line(a) != m_.column_line(b)) return m_.column_line(a) < m_.column_line(b);
  if (x[6] != y[6]) return u(x[6]) < u(y[6]);
  return u(x[7]) < u(y[7]);
}

bool Generator::key_equal(int a, int b) const {
  return !key_less(a, b) && !key_less(b, a);
}

// Step 5: the Shell sort with the gaps 2^k - 1, then the walk that counts the submatrices and
// segments.
bool Generator::sort_columns() {
  const int n = m_.column_count;
  std::array<int, kMaxMatrixColumns + 1> order{};
  for (int j = 1; j <= n; ++j) order[static_cast<std::size_t>(j)] = j;
  int gap = 1;
  while (2 * gap + 1 < n) gap = 2 * gap + 1;
  for (; gap >= 1; gap /= 2) {
    for (int i = gap + 1; i <= n; ++i) {
      const int moving = order[static_cast<std::size_t>(i)];
      int j = i;
      while (j > gap && key_less(moving, order[static_cast<std::size_t>(j - gap)])) {
        order[static_cast<std::size_t>(j)] = order[static_cast<std::size_t>(j - gap)];
        j -= gap;
      }
      order[static_cast<std::size_t>(j)] = moving;
    }
  }
  {
    // The columns in use, copied before they are put in sorted order.
    struct Column {
      ParameterName name;
      int code, kind, component, line;
    };
    // The columns are copied first because the permutation in place would overwrite columns not
    // yet moved.
    std::vector<Column> columns;
    columns.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int j = 1; j <= n; ++j) {
      columns.push_back({m_.column_names(j), m_.column_code(j), m_.column_kind(j), m_.column_component(j),
                         m_.column_line(j)});
    }
    for (int j = 1; j <= n; ++j) {
      const Column& from = columns[static_cast<std::size_t>(order[static_cast<std::size_t>(j)] - 1)];
      m_.column_names(j) = from.name;
      m_.column_code(j) = from.code;
      m_.column_kind(j) = from.kind;
      m_.column_component(j) = from.component;
      m_.column_line(j) = from.line;
    }
  }

  bool ok = true;
  for (int j = 1; j <= n; ++j) {
    const ParameterName& name = m_.column_names(j);
    // After sorting, equal keys are adjacent, so comparing each column with the one before it
    // finds every duplicate.
    if (j > 1 && key_equal(j, j - 1)) {
      scan_alone(name.view());
      scanner_error(54, kNotDistinct);
      ok = false;
    }
    // A change in character 1 starts a submatrix, and a change in character 1 or 2 starts a
    // segment. At their limits, diagnostics 55 and 56 stop the counts, and later columns go into
    // the last segment.
    const bool new_submatrix = j == 1 || name[0] != m_.column_names(j - 1)[0];
    const bool new_segment = new_submatrix || name[1] != m_.column_names(j - 1)[1];
    if (new_submatrix) {
      if (m_.submatrix_count == kMaxSubmatrices) {
        issue(55, kTooManySubmatrices);
        ok = false;
      } else {
        ++m_.submatrix_count;
      }
    }
    if (new_segment) {
      if (m_.segment_count == kMaxSegments) {
        issue(56, kTooManySegments);
        ok = false;
      } else {
        ++m_.segment_count;
        ++m_.segments_per_submatrix(m_.submatrix_count);
      }
    }
    ++m_.columns_per_segment(m_.segment_count);
  }
  return ok;
}

// Step 7 over the file the scanner reads.  Result 1 when the matrix became complete, 0 when the
// file is exhausted, -1 when an error ended the generator.
int Generator::read_specifications() {
  for (;;) {
    BlankText<kParameterNameLength> pattern;
    const int read = read_pattern(pattern);
    if (read < 0) return 0;
    if (read == 0) {
      skip_statement();
      continue;
    }
    bool groups_read = false;
    bool malformed = false;
    for (int j = 1; j <= m_.column_count && !malformed; ++j) {
      if (taken_[static_cast<std::size_t>(j)]) continue;
      const ParameterName& name = m_.column_names(j);
      bool match = true;
      // A / in the pattern matches any character; every other character, the eighth included, must
      // match the name exactly.
      for (std::size_t p = 0; p < pattern.size() && match; ++p) {
        match = pattern[p] == '/' || pattern[p] == name[p];
      }
      if (!match) continue;
      // Groups are parsed once, when the pattern first matches an untaken column, and serve every
      // column it matches. A statement whose pattern matches none is skipped unparsed.
      if (!groups_read) {
        if (!read_groups()) {
          malformed = true;
          // Faulty groups end this statement, and the matched column stays untaken for a later
          // specification.
          break;
        }
        groups_read = true;
      }
      taken_[static_cast<std::size_t>(j)] = true;
      ++taken_count_;
      const int entries = apply_groups(j);
      if (entries < 0) return -1;
      // A column taken without any non-zero entry gives warning 59 but still counts as taken.
      if (entries == 0) issue(59, kZeroColumn);
    }
    skip_statement();
    if (taken_count_ == m_.column_count) return 1;
  }
}

// The pattern of a specification and its "=".  Result 1 when read, 0 after diagnostic 45, -1 at
// the end of the input.
int Generator::read_pattern(BlankText<kParameterNameLength>& pattern) {
  // After start_scanner(0), input_ended() tells that no statement is left, which is returned as
  // -1.
  start_scanner(0);
  if (input_ended()) return -1;
  int length = 0;
  // The pattern has 7 or 8 characters: an = after the seventh ends it early, and otherwise the
  // eighth must be followed by =. A 7-character pattern leaves position 8 as constructed, and a
  // name's character 8 must equal it.
  while (length < kParameterNameLength) {
    const char c = scanner.current_char;
    if (c == '=' && length == kParameterNameLength - 1) break;
    if (!pattern_valid_at(length + 1, c, pattern)) {
      scanner_error(45, kSyntax);
      return 0;
    }
    pattern[static_cast<std::size_t>(length)] = c;
    ++length;
    next_char();
  }
  if (scanner.current_char != '=') {
    scanner_error(45, kSyntax);
    return 0;
  }
  next_char();
  return 1;
}

bool Generator::pattern_valid_at(int position, char c, const BlankText<kParameterNameLength>& pattern) const {
  if (c == '/') return true;
  switch (position) {
    case 1: return is_letter(c);
    case 2: return is_letter(c) || is_digit(c);
    case 3: return c >= '1' && c <= '9';
    case 4: return m_.kind_of_letter(c) > 0;
    case 5: return is_digit(c);
    case 6: return is_digit(c) && !(c == '0' && pattern[4] == '0');
    default: return is_letter(c) || is_digit(c);
  }
}

// The coefficient groups after "=" (the character after "=" is current), up to the "@".
bool Generator::read_groups() {
  // An element is one of: an empty place (zero), a number, * value (value on every line), (list),
  // n * value (n copies), or n * (list) (the list n times). Commas separate elements, and a
  // semicolon starts the group for the next kind, with at most one group per kind.
  groups.count = 1;
  groups.length(1) = 0;
  for (;;) {
    const char c = scanner.current_char;
    if (c == ',' || c == ';' || c == '@') {
      push(0.0f);  // an empty place
    } else if (c == '*') {
      next_item(1);
      float value = 0.0f;
      if (scanner.item_type != kItemStar || !read_number(value)) return false;
      push_copies(value, m_.line_count);
    } else if (c == '(') {
      if (!read_list(1)) return false;
    } else if (is_number_start(c)) {
      const bool unsigned_number = is_digit(c);
      if (read_numeric_value(1) != 0) return false;
      // An unsigned integer with * right after it is a repeat count. 3*0.5 pushes 0.5 three times,
      // and 2*(1,-1) pushes 1, -1, 1, -1.
      if (unsigned_number && scanner.item_type == kItemInteger && scanner.current_char == '*') {
        const long long repeats = scanner.integer_value;
        next_item(1);
        if (scanner.item_type != kItemStar) {
          scanner_error(45, kSyntax);
          return false;
        }
        if (scanner.current_char == '(') {
          if (!read_list(repeats)) return false;
        } else {
          float value = 0.0f;
          if (!read_number(value)) return false;
          push_copies(value, repeats);
        }
      } else {
        push(scanner.real_value);
      }
    } else {
      scanner_error(45, kSyntax);
      return false;
    }
    next_item(1);
    if (scanner.item_type == kItemComma) continue;
    if (scanner.item_type == kItemSemicolon) {
      if (groups.count >= kind_count_) {
        scanner_error(45, kSyntax);
        return false;
      }
      ++groups.count;
      groups.length(groups.count) = 0;
      continue;
    }
    if (scanner.item_type == kItemEnd) return true;
    scanner_error(45, kSyntax);
    return false;
  }
}

// An optionally signed number; anything else is diagnostic 45 (a number the scanner refuses has
// its own diagnostic).
bool Generator::read_number(float& value) {
  if (!is_number_start(scanner.current_char)) {
    scanner_error(45, kSyntax);
    return false;
  }
  if (read_numeric_value(1) != 0) return false;
  value = scanner.real_value;
  return true;
}

// "(", numbers separated by ",", ")": the list is added `repeats` times.
bool Generator::read_list(long long repeats) {
  next_item(1);
  if (scanner.item_type != kItemLeftParen) {
    scanner_error(45, kSyntax);
    return false;
  }
  std::size_t size = 0;
  for (;;) {
    float value = 0.0f;
    if (!read_number(value)) return false;
    // Values beyond the capacity of list_values are still read for syntax but are not kept.
    if (size < list_values.size()) list_values[size++] = value;
    next_item(1);
    if (scanner.item_type == kItemComma) continue;
    if (scanner.item_type == kItemRightParen) break;
    scanner_error(45, kSyntax);
    return false;
  }
  const int full = m_.line_count;
  // Repeats stop once the group holds line_count values.
  for (long long r = 0; r < repeats && groups.length(groups.count) < full; ++r) {
    for (std::size_t i = 0; i < size; ++i) push(list_values[i]);
  }
  return true;
}

// A group holds at most NL coefficients; the rest of a longer group is passed over.
void Generator::push(float value) {
  int& length = groups.length(groups.count);
  if (length < m_.line_count) groups.values(groups.count, ++length) = value;
}

void Generator::push_copies(float value, long long n) {
  // The loop stops at a full group, so a repeat count above line_count does no extra work.
  for (long long i = 0; i < n && groups.length(groups.count) < m_.line_count; ++i) push(value);
}

// The groups of the current specification for a taken column.  Result the number of non-zero
// entries made, or -1 after diagnostic 58.
int Generator::apply_groups(int column) {
  const int kind = m_.column_kind(column);
  int entries = 0;
  for (int g = 1; g <= groups.count; ++g) {
    const int target = kind + g - 1;
    if (target > kind_count_) break;
    int line = m_.kind_first_line(target);
    if (g == 1) line += (m_.column_component(column) - 1) * m_.lines_per_kind(kind);
    const int last = m_.kind_first_line(target + 1) - 1;
    for (int t = 1; t <= groups.length(g) && line <= last; ++t, ++line) {
      const int stored = store_entry(line, column, groups.values(g, t));
      if (stored < 0) return -1;
      entries += stored;
    }
  }
  return entries;
}

int Generator::store_entry(int line, int column, float value) {
  // Zeros are not stored; the cell stays 0 from step 6.
  if (value == 0.0f) return 0;
  const float magnitude = std::fabs(value);
  int index = 0;
  for (int i = 1; i <= m_.distinct_count; ++i) {
    // Magnitudes match by exact float equality. 0.5 and -0.5 share an index and differ in sign:
    // stored as 2 and -2 when 0.5 is the first magnitude after 1.
    if (m_.distinct_coefficients(i) == magnitude) {
      index = i;
      break;
    }
  }
  if (index == 0) {
    // At most kMaxDistinctCoefficients magnitudes fit, counting the 1 at index 1. One more ends
    // the generator with diagnostic 58.
    if (m_.distinct_count == kMaxDistinctCoefficients) {
      issue(58, kTooManyValues);
      return -1;
    }
    index = ++m_.distinct_count;
    m_.distinct_coefficients(index) = magnitude;
  }
  m_.coefficient_matrix(line, column) = static_cast<std::int8_t>(value < 0.0f ? -index : index);
  return 1;
}

void Generator::list_untaken_columns() {
  write_listing(kIrrelevantHeader);
  // Each untaken name, preceded by two blanks, is appended to an 80-column line, and the
  // unfinished last line is written at the end.
  if (scanner.listing_unit == 0) return;
  std::array<char, kListingWidth> line;
  line.fill(' ');
  int column = 1;
  const int listing = -std::abs(scanner.listing_unit);
  for (int j = 1; j <= m_.column_count; ++j) {
    if (taken_[static_cast<std::size_t>(j)]) continue;
    const std::string text = "  " + std::string(m_.column_names(j).view());
    append_to_line(listing, column, kListingWidth, line, static_cast<int>(text.size()), text, 1);
  }
  if (column > 1) write_listing(std::string_view(line.data(), static_cast<std::size_t>(column - 1)));
}

}  // namespace

// Returns the result of run: 1 when the matrix was built, 0 after a fatal diagnostic.
int compile_model_spec(const ComponentCounts& counts, std::span<const ParameterName> names,
                       int background_param_count, bool supplementary_open, MatrixModel& matrix) {
  Generator generator(counts, names, background_param_count, supplementary_open, matrix);
  return generator.run();
}

int open_supplementary_file(std::string_view name) {
  // Trailing blanks and NULs are dropped and backslashes become slashes before the file is opened
  // for reading. An empty name or a failed open gives diagnostic 30 and -1.
  std::string path(name);
  while (!path.empty() && (path.back() == ' ' || path.back() == '\0')) path.pop_back();
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || open_unit(path, kSupplementaryUnit, 'R') != 0) {
    issue(30, "");
    return -1;
  }
  scanner.supplementary_opened = true;
  return 0;
}

}  // namespace pelmar
