#pragma once

// Keeps the seconds of each benchmark for a program's summary lines: the median of the repetitions,
// or the time of its one run without repetitions; never another statistic.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class median_reporter : public benchmark::ConsoleReporter
{
public:
   void ReportRuns(const std::vector<Run> & runs) override
   {
      for (const Run & run : runs)
      {
         const bool bMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
         if (bMedian || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
         {
            m_seconds[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime() / 1e3;
         }
      }
      ConsoleReporter::ReportRuns(runs);
   }

   // The seconds of the benchmark of that function and arguments ("BM_name/ARGS"); 0 when it has
   // not run.
   double seconds(const std::string & strName) const
   {
      const auto it = m_seconds.find(strName);
      return it == m_seconds.end() ? 0 : it->second;
   }

private:
   std::map<std::string, double> m_seconds;
};
