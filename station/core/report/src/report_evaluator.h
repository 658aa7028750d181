// The values a report prints: fields of the current record, running sums,
// the filter text, the page number and the print time, formatted; and the
// conditions that choose colours and texts.
#pragma once

#include <string>
#include <vector>

#include "report/report_data.h"
#include "report/report_layout.h"
#include "report/sales_report.h"

namespace mirandol::report {

class ReportEvaluator {
  public:
    // REQUIRES: all three outlive the evaluator.
    ReportEvaluator(const ReportLayout& layout, const ReportDataSet& data,
                    const ReportVariables& variables);

    std::string Text(const TextTemplate& text) const;
    std::string Value(const ValueRef& value) const;
    bool Holds(const Condition& condition) const;

    // Sets the sums that `group` resets back to 0.
    void ResetSums(int group);
    // Adds the current record to every sum whose condition holds.
    void AddRecord();
    void SetPage(int page) { page_ = page; }

  private:
    std::string format(const ReportValue& value, const std::string& pattern) const;
    std::string formatNumber(double value, const std::string& pattern) const;

    const ReportLayout& layout_;
    const ReportDataSet& data_;
    const ReportVariables& variables_;
    std::vector<double> sums_;
    int page_ = 0;
};

}  // namespace mirandol::report
