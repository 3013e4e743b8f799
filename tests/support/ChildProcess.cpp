// What a test child and its parent share on both systems: the child-only test
// to run, and the reports, which travel on the child's output among the lines
// GoogleTest prints there.
#include "ChildProcess.h"

#include <cstdio>

namespace {

const std::string ReportMark = "report> ";

}  // namespace

std::unique_ptr<TChildProcess> StartTestChild(const std::string& Entry,
                                              const std::string& Argument) {
  TChildOptions Options;
  Options.Environment = {{TestChildVariable, Argument}};
  return std::make_unique<TChildProcess>(
      ThisProgram(), std::vector<std::string>{"--gtest_filter=TestChild." + Entry}, Options);
}

void ReportToParent(const std::string& Line) {
  // GoogleTest flushes its own lines before a test's body runs, so a report
  // never lands inside one of them.
  const std::string Text = ReportMark + Line + "\n";
  std::fwrite(Text.data(), 1, Text.size(), stdout);
  std::fflush(stdout);
}

std::vector<std::string> ReportsOf(const std::string& Out) {
  std::vector<std::string> Reports;
  // Only whole lines: the rest of the last one may still be on its way.
  for (size_t Start = 0, End; (End = Out.find('\n', Start)) != std::string::npos; Start = End + 1) {
    if (Out.compare(Start, ReportMark.size(), ReportMark) == 0)
      Reports.push_back(Out.substr(Start + ReportMark.size(), End - Start - ReportMark.size()));
  }
  return Reports;
}
