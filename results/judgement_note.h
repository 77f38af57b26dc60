// Statistics whose judgement against the finer models another run put off: the report, the
// printout and the summary graph show them as they were formed, and say that their errors are not
// judged.
#pragma once

#include <string_view>

namespace pelmar {

// Set when a report asked for the judgement of the statistics it shows while another run held the
// task's files; cleared when statistics are formed or judged again.
extern bool judgement_put_off;

// What the report and the printout say below their table, and the summary graph beside a title.
inline constexpr std::string_view kJudgementPutOffText = "Errors not judged: another run holds the task's files.";
inline constexpr std::string_view kJudgementPutOffNote = "  (errors not judged: another run holds the task's files)";

}  // namespace pelmar
