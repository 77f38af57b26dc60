/*
 * Writes the fit's blocks of a spectrum's protocol by filling format_records patterns and writing
 * each record to the spectrum's unit. record_iteration stores every approximation in the
 * iteration_history ring at (approximation − first approximation) mod 256. At the start of a run
 * it writes the header, first log line and parameter table; after a stop it replays the stored
 * log. write_parameter_table lays the slots out in blocks of five, using bound_marker for the
 * flags and write_bounds for the bound records. Dates come from the system clock unless
 * set_protocol_time_source installs another source.
 */
#include "fit/fit_protocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/capacities.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"

namespace pelmar {

constinit IterationHistory iteration_history;
constinit StopReasonText stop_reason_text;

namespace {

constexpr std::size_t kJobWidth = 32;
constexpr std::size_t kTitleShown = 63;
constexpr int kSlotsPerBlock = 5;

LocalTimeSource g_time_source = nullptr;

std::tm local_now() {
  if (g_time_source) return g_time_source();
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

bool valid_spectrum(int k) { return k >= 1 && k <= kMaxSpectra; }

// Writes the records of a pattern to a unit; write errors are not reported.
template <typename... Args>
void put(int unit_number, std::string_view pattern, const Args&... args) {
  // The trailing FieldArg(0) keeps the array non-empty when no arguments are given; the span
  // excludes it.
  const FieldArg values[] = {FieldArg(args)..., FieldArg(0)};
  for (const std::string& record :
       format_records(pattern, std::span<const FieldArg>(values, sizeof...(Args))))
    unit(unit_number).write_record(record);
}

std::string two_digits(int v) {
  char text[8];
  // The double modulo keeps the result in 0..99 even for negative input: tm_year 124 prints "24",
  // and −3 prints "97".
  std::snprintf(text, sizeof text, "%02d", ((v % 100) + 100) % 100);
  return text;
}

// The marker after the name of slot i of spectrum k in the parameter table.
const char* bound_marker(int i, int k) {
  const ParameterTable& t = parameter_table;
  const float v = t.values(i, k);
  const ActiveBounds b = active_bounds(t.lower(i, k), t.upper(i, k));
  // A free slot lying exactly on an active bound gets " ## ", which takes precedence over the " #
  // " test.
  if (t.errors(i, k) > 0.0f && b.active && ((b.has_low && v == b.low) || (b.has_high && v == b.high)))
    return " ## ";
  // The slot's index across the series is matched against the negated q_limiting_param: with
  // param_count 10, slot 3 of spectrum 2 is 13 and matches q_limiting_param −13.
  if ((k - 1) * fit_control.param_count + i == -fit_control.q_limiting_param) return " #  ";
  return "    ";
}

// The record of the lower or upper bounds of one block: 14 blanks for a slot without a bound on
// that side, the bound in 1P,G14.6 for one with it.
void write_bounds(int unit_number, int k, int first, int last, bool upper) {
  const ParameterTable& t = parameter_table;
  // The 5H field follows the four-character side label, so the record begins " L.BOUND " or "
  // U.BOUND ".
  std::string pattern = "(1A4,5HOUND ";
  std::vector<FieldArg> values;
  values.emplace_back(upper ? " U.B" : " L.B");
  for (int i = first; i <= last; ++i) {
    const ActiveBounds b = active_bounds(t.lower(i, k), t.upper(i, k));
    if (upper ? b.has_high : b.has_low) {
      pattern += ",1PG14.6";
      values.emplace_back(upper ? b.high : b.low);
    } else {
      pattern += ",14X";
    }
  }
  pattern += ")";
  for (const std::string& record : format_records(pattern, values))
    unit(unit_number).write_record(record);
}

void write_log_entry(int unit_number, int e, int a0) {
  const IterationEntry& entry = iteration_history.entries[static_cast<std::size_t>(e % kHistorySize)];
  put(unit_number, "(/,' APPROXIMATION:',I4,'  OBJ.FUNCTION=',1P,G13.6,'  Q=',1P,G13.6)", e + a0,
      entry.objective, entry.q);
  // When shown is 0, fourteen blanks replace "=value", so R stays in the same column.
  if (entry.shown != 0.0f)
    put(unit_number, "(25X,A8,'=',1P,G13.6,'  R=',1P,G13.6)", entry.label, entry.shown, entry.r);
  else
    put(unit_number, "(25X,A8,14X,'  R=',1P,G13.6)", entry.label, entry.r);
}

}  // namespace

void set_protocol_time_source(LocalTimeSource source) { g_time_source = source; }

void get_job_date_time(int k, std::string& job, std::string& date, std::string& time) {
  job.clear();
  if (valid_spectrum(k)) {
    const auto& chars = series_files.task_names(k).chars;
    const auto nul = std::find(chars.begin(), chars.end(), '\0');
    // A name with no NUL leaves job empty, so it becomes 32 blanks; a longer name is cut to 32.
    if (nul != chars.end()) job.assign(chars.begin(), nul);
  }
  job.resize(kJobWidth, ' ');
  const std::tm t = local_now();
  // tm_mon counts from 0, hence the +1.
  date = two_digits(t.tm_year) + "/" + two_digits(t.tm_mon + 1) + "/" + two_digits(t.tm_mday);
  time = two_digits(t.tm_hour) + ":" + two_digits(t.tm_min) + ":" + two_digits(t.tm_sec);
}

void write_protocol_header(int k, int unit_number) {
  if (unit_number < 0 || !valid_spectrum(k)) return;
  const std::string_view title = series_files.titles(k).view().substr(0, kTitleShown);
  put(unit_number, "('1',/,' MIRLEX PROCESSING: ',A)", title);
  std::string job, date, time;
  get_job_date_time(k, job, date, time);
  put(unit_number, "(' JOB: ',A,8X,'DATE: ',A,4X,'TIME: ',A,/,1X,/)", job, date, time);
}

void record_iteration(int k) {
  if (!valid_spectrum(k) || !unit(protocol_unit(k)).is_open()) return;
  FitControl& fc = fit_control;
  fc.approximation_no = parameter_table.approximation(k);
  fc.a0 = parameter_table.first_approximation(k);
  const int n = fc.approximation_no - fc.a0;
  IterationEntry& entry =
      iteration_history.entries[static_cast<std::size_t>(((n % kHistorySize) + kHistorySize) % kHistorySize)];
  // The entry is stored before any writing, so a stop log includes the current approximation.
  entry = {fc.objective, fc.q_value, fc.r_value, fc.method_label, fc.lambda_shown};

  // first > last writes nothing while a run is neither starting nor stopped.
  int first = 1, last = 0;   // the entries to write
  if (n == 0) {
    first = last = 0;
  } else if (fc.stop_code > 0 && n > 0) {
    // Only the last 256 entries survive in the ring: n = 300 writes entries 45..300.
    first = std::max(1, n - (kHistorySize - 1));
    last = n;
  }
  for (int e = first; e <= last; ++e) {
    // Only entry 0 is framed by the page header before and the parameter table after.
    if (e == 0) write_protocol_header(k, protocol_unit(k));
    write_log_entry(protocol_unit(k), e, fc.a0);
    if (e == 0) write_parameter_table(k);
  }
}

void write_parameter_table(int k) {
  FitControl& fc = fit_control;
  if (!valid_spectrum(k) || !unit(protocol_unit(k)).is_open() || fc.param_count <= 0) return;
  const int u = protocol_unit(k);
  // The fit control is reloaded from this spectrum's counters, so the bounds and stop tests below
  // judge spectrum k.
  fc.approximation_no = parameter_table.approximation(k);
  fc.a0 = parameter_table.first_approximation(k);
  const ParameterTable& t = parameter_table;
  const int npar = fc.params();
  for (int first = 1; first <= npar; first += kSlotsPerBlock) {
    const int last = std::min(first + kSlotsPerBlock - 1, npar);
    std::vector<FieldArg> names, values, errors;
    // All parts are built in their own loop before any FieldArg refers to them, so growing the
    // vector cannot move strings already referenced.
    std::vector<std::string> parts;   // keeps the name parts alive for the output list
    parts.reserve(static_cast<std::size_t>(2 * (last - first + 1)));
    bool bounded = false;
    for (int i = first; i <= last; ++i) {
      const std::string_view name = t.names(i).view();
      parts.emplace_back(name.substr(0, 4));
      parts.emplace_back(name.substr(4, 4));
    }
    for (int i = first; i <= last; ++i) {
      const std::size_t p = static_cast<std::size_t>(2 * (i - first));
      names.emplace_back(parts[p]);
      names.emplace_back(parts[p + 1]);
      names.emplace_back(bound_marker(i, k));
      values.emplace_back(t.values(i, k));
      errors.emplace_back(t.errors(i, k));
      if (active_bounds(t.lower(i, k), t.upper(i, k)).active) bounded = true;
    }
    for (const std::string& record : format_records("(/,' PARAMETER',8(A5,2A4,1X))", names))
      unit(u).write_record(record);
    for (const std::string& record : format_records("(' VALUE   ',8(1P,G14.6))", values))
      unit(u).write_record(record);
    for (const std::string& record : format_records("(' ERROR   ',8(1P,G14.6))", errors))
      unit(u).write_record(record);
    // Bounds are written only at the first approximation or after a stop, and only for a block
    // with at least one active bound.
    if ((fc.approximation_no == fc.a0 || fc.stop_code != 0) && bounded) {
      write_bounds(u, k, first, last, false);
      write_bounds(u, k, first, last, true);
    }
  }
  if (fc.stop_code != 0) put(u, "(/,' STOPPED DUE TO ',A36)", stop_reason_text);
}

void write_job_date_time_line(int k) {
  if (!valid_spectrum(k)) return;
  std::string job, date, time;
  get_job_date_time(k, job, date, time);
  put(protocol_unit(k), "(/,5X,'JOB: ',A,3X,'DATE: ',A,5X,'TIME: ',A)", job, date, time);
}

void write_stop_line(int k) {
  if (!valid_spectrum(k)) return;
  put(protocol_unit(k), "(/,' STOPPED DUE TO ',A)", stop_reason_text);
}

}  // namespace pelmar
